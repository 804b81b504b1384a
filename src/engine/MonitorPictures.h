#pragma once
// Which picture each monitor gets when every monitor shows one of its own: the next pictures of
// the sorted list in monitor order (or distinct random ones), a portrait monitor preferring a
// portrait picture and a wide one a wide picture. Only picture headers are read, and only a
// bounded number of them per monitor.

#include <functional>
#include <string>
#include <vector>

class TExStringList;

enum class TShape { Wide, Tall, Unknown };

// How many candidates a monitor looks through for a picture of its shape before it takes the
// next picture whatever its shape.
inline constexpr int OrientationLookAhead = 200;

struct TMonitorChoice {
  std::vector<int> Indexes; // into the list, one per monitor, in monitor order
  int Last = -1;            // the picture the sequence goes on after, sequential order only
};

struct TMonitorChoiceRules {
  std::vector<TShape> Monitors; // each monitor's shape, in monitor order
  bool Shuffle = false;
  bool MatchOrientation = true;
  std::string After; // sequential: the sequence goes on after this name
  std::function<TShape(const std::string&)> ShapeOf; // a picture's shape from its header
  std::function<int(int Count)> Random;              // uniform in 0 .. Count - 1
};

// Files must not be empty. Monitors get distinct pictures while there are enough.
TMonitorChoice ChooseMonitorPictures(const TExStringList& Files, const TMonitorChoiceRules& Rules);

// The shape of a picture file from its header (upright, as it will be drawn); Unknown when it
// cannot be read.
TShape PictureShape(const std::string& FileName);
