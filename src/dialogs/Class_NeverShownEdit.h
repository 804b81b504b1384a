#pragma once
// The Folders page's list of the pictures never shown. "Show Again" takes the selected ones off
// the list in the dialog; Apply takes them out of NeverList. A picture left out meanwhile (from
// the tray menu) appears when the list is filled again.

#include <QObject>
#include <string>
#include <vector>

class QAbstractButton;
class QListWidget;

class TNeverShownEdit : public QObject {
public:
  TNeverShownEdit(QListWidget* List, QAbstractButton* ShowAgain, QObject* Parent);

  // NeverList without the pictures to be shown again; nothing is redrawn when it is unchanged.
  void Fill();
  bool HasEdits() const { return !FShowAgain.empty(); }
  // The pictures to be shown again leave NeverList; the caller saves it.
  void Apply();
  void UpdateControls();

private:
  void ShowAgainClick();

  QListWidget* FList;
  QAbstractButton* FButton;
  std::vector<std::string> FShowAgain; // chosen in the dialog, not applied yet
  std::vector<std::string> FShown;     // what the list shows, in its order
};
