#pragma once
// The settings dialog: folders, change mode, favourite, calendar, hot keys and the rest, on six
// pages. It edits copies and writes the shared objects only on Apply (or OK), then tells the
// main window. The language is the one choice seen at once: every window is retranslated while
// the dialog is open, and closing without applying switches back to the saved language.

#include "dialogs/Class_TopForm.h"

#include <memory>
#include <string>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QStandardItemModel;
class TCalendar;
class TFolderList;
class TNeverShownEdit;
class TIdleUpdater;

namespace Ui {
class TFrmSettings;
}

class TFrmSettings : public TTopForm {
  Q_OBJECT

public:
  enum TPage { pgFolders, pgOptions, pgFavorite, pgCalendar, pgHotkeys, pgMisc };

  TFrmSettings();
  ~TFrmSettings() override;

  // Brings the page forward (0 Folders .. 5 Miscellaneous); other numbers are ignored.
  void ShowPage(int Page);

  // For the tests: the working copies and the preview's state.
  const TFolderList& WorkFolders() const { return *FWorkFolders; }
  double WorkCalX() const { return FWorkCalX; }
  double WorkCalY() const { return FWorkCalY; }
  bool AskOnClose() const { return FAskOnClose; }
  bool CalPreviewShown() const;
  // Whether a press at Pos (in the list's viewport) falls on a row's use box.
  bool IsOnStateIcon(const QPoint& Pos, int* Row = nullptr) const;

public slots:
  void UpdateControls();
  void LVData(int Row);
  void BtnAddClick();
  void BtnRemoveClick();
  void BtnEditClick();
  void BtnOpenFolderClick();
  void BtnAfterChangeBrowseClick();
  void SpinMinChange();
  void SpdBtnBrowseClick();
  void SpdBtnResetClick();
  bool UpdateFavPreview();
  void LblLinkToHotkeyClick();
  void TrackOpacityChange();
  void EdtCustomTextEnter();
  void ChangeCalPreview();
  void SpdBtnAboutCalClick();
  void LblDownloadStyleClick();
  void BitBtnCalPosClick();
  void ChkAutoRunClick();
  void CmbLanguageChange();
  void BitBtnUpdatesClick();
  void BitBtnStatsClick();
  void BitBtnHelpClick();
  void BitBtnApplyClick();
  void BitBtnOKClick();
  void BitBtnCancelClick();

protected:
  // Translates the form, then names the no-calendar entry of the style list again.
  void Retranslate() override;
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  // Esc closes the dialog the same way as Cancel: through the save question.
  void reject() override;

private:
  void FormCreate();
  bool FormCloseQuery();
  void FormClose();
  bool FormKeyDown(const QKeyEvent* Event);
  void LVMouseDown(Qt::MouseButton Button, const QPoint& Pos);
  // Takes over into the working copy what was changed in FolderList meanwhile (the tray menu,
  // the wizard), keeping the dialog's own edits.
  void FollowFolderList();
  // Where the row that showed Folder is now: Row itself, unless the rows have moved.
  int RowOfFolder(int Row, const std::string& Folder) const;
  void SetRowCount(int Count);
  void RepaintList();
  int SelectedRow() const;
  void ShowNoCalPreview(bool Message, const std::string& Path);
  void ShowLockScreenOption();
  void DrawCalPreview();
  QString ControlState() const;
  // Something was changed and not applied (a control, the working folders or calendar place).
  bool HasUnappliedEdits() const;

  std::unique_ptr<Ui::TFrmSettings> FUi;
  // The fields of the design, in its order.
  std::unique_ptr<TFolderList> FWorkFolders;
  TIdleUpdater* FIdleAction = nullptr; // owned by the form
  std::unique_ptr<TCalendar> FPreviewCalendar;
  std::string FPreviewText; // the text the preview's style shows
  double FWorkCalX = 0;
  double FWorkCalY = 0;
  bool FAskOnClose = false;

  QStandardItemModel* FListModel = nullptr; // owned by the form
  TNeverShownEdit* FNeverShown = nullptr;   // owned by the form
  QLabel* FImage17 = nullptr;               // the note's icon, owned by the note
  QString FSavedLanguage;                   // shown while the saved language has no file
  QString FSavedCalStyle;                   // the same for the saved calendar style
  // FolderList as the working copy last took it over: what differs from it in the working
  // copy is the dialog's own edit.
  std::unique_ptr<TFolderList> FBaseFolders;
  bool FClosing = false;
  QString FAppliedState; // ControlState as loaded or last applied
};
