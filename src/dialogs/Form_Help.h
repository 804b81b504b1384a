#pragma once
// The manual's own window: a text browser over the HTML manual beside the program, so that Help
// and F1 work on a desktop without a web browser. Links between the manual's pages stay in the
// window; web and mail addresses go to the desktop's opener (OpenDocument).

#include "dialogs/Class_TopForm.h"

#include <QUrl>
#include <memory>

namespace Ui {
class TFrmHelp;
}

class TFrmHelp : public TTopForm {
  Q_OBJECT

public:
  TFrmHelp();
  ~TFrmHelp() override;

  // Shows a page of the manual (a local file, with or without a #fragment); a page that is not
  // there is named in an error message and the window stays as it was.
  void ShowPage(const QUrl& Page);
  // The page shown, with its fragment.
  QUrl Page() const;

private:
  void LinkClicked(const QUrl& Link);

  std::unique_ptr<Ui::TFrmHelp> FUi;
};

// Opens the help window at the page, or turns the open one to it and brings it forward.
void ShowHelpPage(const QUrl& Page);
