#pragma once
// The pictures the user asked never to see again: one "<fn>path</fn>" record a line, kept beside
// the other lists. Names compare with A-Z folded, as everywhere else; a name is held once.

#include "data/Class_ExList.h"

#include <string>
#include <vector>

class TNeverList : public TExList {
public:
  explicit TNeverList(const std::string& FileName = {});

  int Count() const override { return static_cast<int>(FItems.size()); }
  const std::string& Items(int Index) const { return FItems.at(Index); }
  void ClearRecords() override;
  void DeleteRecord(int Index) override;

  int IndexOf(const std::string& Picture) const;
  bool Contains(const std::string& Picture) const { return IndexOf(Picture) >= 0; }
  // False when the name is empty or already listed.
  bool Add(const std::string& Picture);
  bool Remove(const std::string& Picture);
  // Every name with A-Z folded, sorted: what a scan leaves out, looked up without the list.
  std::vector<std::string> FoldedNames() const;

protected:
  void ReadRecords(const std::string& FileName, bool Append) override;
  std::string RecordLine(int Index) const override;
  void AddRecordFromLine(const std::string& Line) override;
  bool LineHoldsRecord(const std::string& Line, int Index) const override;

private:
  std::vector<std::string> FItems;
};
