#pragma once

#include "data/Class_ExList.h"
#include "data/Types.h"

struct TBGItem {
  std::string BGFile;
  TBGPos Position = bpAuto;
  friend bool operator==(const TBGItem&, const TBGItem&) = default;
};

class TBGList : public TExList {
public:
  explicit TBGList(const std::string& FileName = {});

  int Count() const override { return static_cast<int>(FItems.size()); }
  TBGItem& Items(int Index) { return *FItems.at(Index); }
  const TBGItem& Items(int Index) const { return *FItems.at(Index); }
  void Add(std::unique_ptr<TBGItem> Item);
  void ClearRecords() override;
  void DeleteRecord(int Index) override;

  int IndexOfFile(const std::string& FileName) const;
  TBGPos GetBGPos(const std::string& FileName) const;
  // Takes the record unless its position is bpAuto (then the file's record is removed, the
  // item is dropped and -1 returned); returns the record's index.
  int SetBGPos(std::unique_ptr<TBGItem> Item);

protected:
  std::string RecordLine(int Index) const override;
  void AddRecordFromLine(const std::string& Line) override;
  bool LineHoldsRecord(const std::string& Line, int Index) const override;

private:
  std::vector<std::unique_ptr<TBGItem>> FItems;
};
