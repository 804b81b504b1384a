#pragma once
// The about box: logo, version and release date, the copyright and licence notice and the links
// to the web site and the support address (each only when the build has it).

#include "dialogs/Class_TopForm.h"

#include <memory>

namespace Ui {
class TFrmAbout;
}

class TFrmAbout : public TTopForm {
  Q_OBJECT

public:
  TFrmAbout();
  ~TFrmAbout() override;

public slots:
  void LblUrlClick();
  void LblEmailClick();
  void BitBtnOkClick();

protected:
  // Translates the form, then formats the version and notice lines from their new texts.
  void Retranslate() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  std::unique_ptr<Ui::TFrmAbout> FUi;
};
