#pragma once
// Builds BMP files byte by byte, so that the reader is checked against the format and not
// against our own writer.

#include <QByteArray>
#include <cstdint>
#include <vector>

struct TBmpSpec {
  int InfoSize = 40; // 12 core, 40 info, 108 V4, 124 V5
  int32_t Width = 0;
  int32_t Height = 0; // negative: top-down
  int Bits = 24;
  uint32_t Compression = 0;
  std::vector<uint32_t> Masks;   // written in the header (V4/V5) or after a 40-byte one
  std::vector<uint32_t> Palette; // 0x00RRGGBB
  QByteArray Pixels;
};

inline void Put(QByteArray& B, uint32_t V, int Bytes)
{
  for (int i = 0; i < Bytes; ++i)
    B.append(static_cast<char>((V >> (8 * i)) & 0xFF));
}

inline QByteArray BuildBmp(const TBmpSpec& S)
{
  QByteArray Info;
  Put(Info, static_cast<uint32_t>(S.InfoSize), 4);
  if (S.InfoSize == 12) {
    Put(Info, static_cast<uint32_t>(S.Width), 2);
    Put(Info, static_cast<uint32_t>(S.Height), 2);
    Put(Info, 1, 2);
    Put(Info, static_cast<uint32_t>(S.Bits), 2);
  } else {
    Put(Info, static_cast<uint32_t>(S.Width), 4);
    Put(Info, static_cast<uint32_t>(S.Height), 4);
    Put(Info, 1, 2);
    Put(Info, static_cast<uint32_t>(S.Bits), 2);
    Put(Info, S.Compression, 4);
    Put(Info, static_cast<uint32_t>(S.Pixels.size()), 4);
    Put(Info, 2835, 4);
    Put(Info, 2835, 4);
    Put(Info, static_cast<uint32_t>(S.Palette.size()), 4);
    Put(Info, 0, 4);
    if (S.InfoSize > 40)
      for (int i = 0; i < 4; ++i)
        Put(Info, i < int(S.Masks.size()) ? S.Masks[size_t(i)] : 0, 4);
    while (Info.size() < S.InfoSize)
      Info.append('\0');
  }
  if (S.InfoSize == 40)
    for (uint32_t M : S.Masks)
      Put(Info, M, 4);
  for (uint32_t C : S.Palette)
    Put(Info, C, S.InfoSize == 12 ? 3 : 4); // B, G, R (, 0)
  QByteArray File("BM");
  Put(File, static_cast<uint32_t>(14 + Info.size() + S.Pixels.size()), 4);
  Put(File, 0, 4);
  Put(File, static_cast<uint32_t>(14 + Info.size()), 4);
  return File + Info + S.Pixels;
}
