#pragma once
// Base of the stored lists: one record per line of "<tag>value</tag>" fields, bound to one
// file. Subclasses give the record type, its tags and their order.

#include <memory>
#include <string>
#include <vector>

class TExList {
public:
  explicit TExList(std::string FileName);
  virtual ~TExList() = default;
  TExList(const TExList&) = delete;
  TExList& operator=(const TExList&) = delete;

  const std::string& FileName() const { return FFileName; }

  void Load(bool Append); // ReadRecords(FileName, Append)
  bool Save();            // WriteRecords(FileName); false when the file is unchanged

  virtual int Count() const = 0;
  virtual void ClearRecords() = 0;
  virtual void DeleteRecord(int Index) = 0;

  static std::string MakeTag(const std::string& Value, const std::string& Tag);
  static std::string MakeIntTag(int Value, const std::string& Tag);
  static std::string MakeBoolTag(bool Value, const std::string& Tag);
  static std::string ReadTag(const std::string& Line, const std::string& Tag);
  static int ReadIntTag(const std::string& Line, const std::string& Tag);
  static bool ReadBoolTag(const std::string& Line, const std::string& Tag);
  // Lines of a file's text: CR LF, lone CR and lone LF break; a NUL ends the text.
  static std::vector<std::string> SplitLines(const std::string& Text);

protected:
  // Called once from the subclass constructor (the records exist only then).
  void LoadInitial() { Load(true); }

  // Every record a line (WriteLines, ReadLines), unless a list needs more.
  virtual bool WriteRecords(const std::string& FileName) { return WriteLines(FileName); }
  virtual void ReadRecords(const std::string& FileName, bool Append)
  {
    ReadLines(FileName, Append);
  }

  // Shared by the subclasses: the line of each record, and the reading loop.
  virtual std::string RecordLine(int Index) const = 0;
  virtual void AddRecordFromLine(const std::string& Line) = 0;
  // True when Line, read back, gives the record at Index exactly.
  virtual bool LineHoldsRecord(const std::string& Line, int Index) const = 0;
  bool WriteLines(const std::string& FileName);
  void ReadLines(const std::string& FileName, bool Append);

private:
  std::string FFileName;
};
