#pragma once
// The modal "Add/Edit Background Folder" dialog and the routine that runs it.

#include "dialogs/Class_ModalForm.h"

#include <memory>
#include <string>

class TFolderList;

class QLabel;

namespace Ui {
class TFrmFolder;
}

// Runs the folder dialog on Folder (empty to add one) and SubFolders. True on OK, with both
// arguments changed to what the user chose; false leaves them as they were.
bool EditFolder(std::string& Folder, bool& SubFolders);
// Appends the folder (in use) unless the list holds it already (letter case ignored), which
// S_ERROR_FOLDER_EXISTS then says. True when it was added.
bool AddNewFolder(TFolderList& List, const std::string& Folder, bool SubFolders);

class TFrmFolder : public TModalForm {
  Q_OBJECT

public:
  TFrmFolder();
  ~TFrmFolder() override;

  // Shows Folder and SubFolders and runs the dialog; on OK copies the choice back and returns
  // true, otherwise leaves both as they were.
  bool Execute(std::string& Folder, bool& SubFolders);

public slots:
  void SpdBtnBrowseClick();
  std::string TypedFolder() const;
  void BitBtnOKClick();

protected:
  void Retranslate() override;

private:
  void PlaceNoteIcon();

  std::unique_ptr<Ui::TFrmFolder> FUi;
  QLabel* FImage1 = nullptr;
};
