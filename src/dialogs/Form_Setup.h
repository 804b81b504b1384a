#pragma once
// The getting-started wizard: language, picture folders, change mode with its interval, and a
// last page that points at the tray icon. Every choice goes into Settings and FolderList the
// moment it is made, so the wizard has nothing to undo; they are saved at each page turn, each
// added folder and the end.

#include "dialogs/Class_TopForm.h"

#include <QString>
#include <memory>

namespace Ui {
class TFrmSetup;
}

class QCloseEvent;
class QLabel;

class TFrmSetup : public TTopForm {
  Q_OBJECT

public:
  TFrmSetup();
  ~TFrmSetup() override;

  // Set once "Next" has arrived at the last page; from then on closing asks nothing.
  bool ReachedLastPage() const { return FReachedLastPage; }
  bool AnyFolderInUse() const;
  // The text of row Index of the folder list.
  QString ListBoxFoldersData(int Index) const;

public slots:
  void ListBoxLanguageClick();
  void BtnAddClick();
  void CmbBGChangerChange(int Index);
  void SpinMinChange(int Value);
  void SpinSecChange(int Value);
  void SpinDayChange(int Value);
  void BitBtnPrevClick();
  void BitBtnNextClick();
  void BitBtnFinishClick();
  void FocusPage();
  void UpdateControls();

protected:
  void Retranslate() override;
  bool event(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  // Esc asks like the close box instead of hiding the wizard behind the question's back.
  void reject() override;

private:
  void FillFolders();
  void StoreTimeInterval();
  // Saves the choices and tells the main window of a new change mode or interval.
  void Commit();
  void TellMainWindow();
  void PlaceTrayCaption();
  void FitToContents();

  std::unique_ptr<Ui::TFrmSetup> FUi;
  QLabel* FTipIcons[3] = {}; // the information icons in the tips' opening blanks
  bool FReachedLastPage = false;
  bool FFinished = false;      // closed by Finish
  bool FAskedNoFolder = false; // going on without a folder was asked about once
  // What the main window's timer was last set from, to tell it only of a real change.
  int FToldChanger = 0;
  int FToldInterval = 0;
};
