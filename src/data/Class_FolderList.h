#pragma once

#include "data/Class_ExList.h"

struct TFolderItem {
  std::string Folder;
  bool SubFolders = false;
  bool InUse = false;
  friend bool operator==(const TFolderItem&, const TFolderItem&) = default;
};

class TFolderList : public TExList {
public:
  explicit TFolderList(const std::string& FileName = {});

  int Count() const override { return static_cast<int>(FItems.size()); }
  TFolderItem& Items(int Index) { return *FItems.at(Index); }
  const TFolderItem& Items(int Index) const { return *FItems.at(Index); }
  void Add(std::unique_ptr<TFolderItem> Item); // the list owns it
  void ClearRecords() override;
  void DeleteRecord(int Index) override;

  int IndexOfFolder(const std::string& Path) const;
  std::string DisplayName(int Index) const;
  void Assign(const TFolderList& Source);
  bool SameRecords(const TFolderList& Other) const;
  // Brings into this list what an editor did to its copy Base to make Edited (rows removed,
  // added, renamed or switched), and keeps what was changed here meanwhile. Rows are matched by
  // folder; an added row takes its place in Edited where this list still has room for it.
  void MergeEdits(const TFolderList& Base, const TFolderList& Edited);

protected:
  std::string RecordLine(int Index) const override;
  void AddRecordFromLine(const std::string& Line) override;
  bool LineHoldsRecord(const std::string& Line, int Index) const override;

private:
  std::vector<std::unique_ptr<TFolderItem>> FItems;
};
