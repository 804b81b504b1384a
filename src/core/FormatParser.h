#pragma once
// The placeholder grammar shared by Format and the checks of language texts:
//   "%" [index ":"] ["-"] [width] ["." precision] type
// where index, width and precision are decimal numbers (width and precision may be "*", taken
// from the argument list) and type is one of d u x e f g n m s (either letter case), or "%%".

#include <cstddef>
#include <string_view>
#include <vector>

enum class TArgKind { Text, Integer, Real };

struct TPlaceholder {
  size_t Length = 0;      // characters from the "%" through the type letter
  int Index = -1;         // explicit argument index, -1 for the next argument
  bool LeftAlign = false; // "-"
  int Width = -1;         // -1 none, FromArgument for "*"
  int Precision = -1;     // -1 none, FromArgument for "*"
  char Type = 0;          // lower-case type letter, or '%' for "%%"

  static constexpr int FromArgument = -2;
};

// Widths and precisions above this are no placeholder: they would only serve to blow up memory.
inline constexpr int MaxFormatWidth = 4096;

// Parses the placeholder that starts at Fmt[Pos] (a "%"); false when it is not well formed.
bool ParsePlaceholder(std::string_view Fmt, size_t Pos, TPlaceholder& Ph);

// The kind of argument a type letter takes.
TArgKind ArgKindOf(char Type);

// One argument that a format string reads: its index and the kind it must have.
struct TArgUse {
  int Index;
  TArgKind Kind;
};

// Every argument the format reads, in text order ("*" widths included), indexes counted as
// Format counts them. Malformed placeholders read nothing.
std::vector<TArgUse> ArgumentUses(std::string_view Fmt);

// Advances through the argument list as Format does: an explicit index moves the cursor there,
// every read moves it one past the argument read.
class TArgCursor {
public:
  int Take(int Explicit = -1)
  {
    if (Explicit >= 0)
      FNext = Explicit;
    return FNext++;
  }

private:
  int FNext = 0;
};
