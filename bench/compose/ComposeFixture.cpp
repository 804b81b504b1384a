// compose_fixture OUTDIR [WIDTH HEIGHT]: writes photo.jpg (quality 90) and photo.png, a
// photo-like picture (smooth shapes, several octaves of detail and fine grain), so that the
// decoders meet the entropy of a real photograph.

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// Value noise on a grid of Cell pixels, smoothly interpolated.
struct TNoise {
  int Cells = 0;
  std::vector<float> Grid;
  int Cell = 1;
  TNoise(int W, int H, int CellSize, QRandomGenerator& Rng) : Cell(CellSize)
  {
    // At reads the node right of and below a pixel's cell, hence two more than the quotient: for W
    // 6000 and Cell 900, 6 + 2 = 8 nodes, and pixel 5999 in cell 6 reads node 7.
    Cells = W / Cell + 2;
    Grid.resize(size_t(Cells) * size_t(H / Cell + 2));
    for (float& V : Grid)
      V = float(Rng.generateDouble());
  }
  float At(int X, int Y) const
  {
    const float FX = float(X % Cell) / Cell, FY = float(Y % Cell) / Cell;
    // The weights have zero slope at 0 and 1, so neighbouring cells meet without a visible crease.
    const float SX = FX * FX * (3 - 2 * FX), SY = FY * FY * (3 - 2 * FY);
    const size_t I = size_t(Y / Cell) * Cells + size_t(X / Cell);
    const float A = Grid[I] + (Grid[I + 1] - Grid[I]) * SX;
    const float B = Grid[I + Cells] + (Grid[I + Cells + 1] - Grid[I + Cells]) * SX;
    return A + (B - A) * SY;
  }
};
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication App(argc, argv);
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: compose_fixture OUTDIR [WIDTH HEIGHT]\n");
    return 2;
  }
  const int W = argc == 4 ? std::atoi(argv[2]) : 6000, H = argc == 4 ? std::atoi(argv[3]) : 4000;
  // The fixed seed repeats the picture for a given size; grids and grain draw from this one
  // sequence, so reordering the draws changes it.
  QRandomGenerator Rng(4711);
  std::vector<TNoise> Octaves;
  // Three grids per cell size, one for each channel, give the O * 3 + C order the pixel loop
  // indexes by.
  for (int Cell : {900, 300, 90, 24, 6})
    for (int Channel = 0; Channel < 3; ++Channel)
      Octaves.emplace_back(W, H, Cell, Rng);
  // One weight per cell size above, coarsest first; they sum to 1, which keeps V within 0 to 1.
  const float Weight[] = {0.45f, 0.25f, 0.15f, 0.1f, 0.05f};
  QImage Img(W, H, QImage::Format_RGB888);
  for (int Y = 0; Y < H; ++Y) {
    uchar* Row = Img.scanLine(Y);
    for (int X = 0; X < W; ++X)
      for (int C = 0; C < 3; ++C) {
        float V = 0;
        for (int O = 0; O < 5; ++O)
          V += Weight[O] * Octaves[size_t(O * 3 + C)].At(X, Y);
        const float Grain = float(Rng.bounded(25) - 12);
        // Stretches the contrast before clamping: V 0.5 gives 125 plus grain of -12 to 12, while
        // 0.05 gives -10 and, without grain, ends at 0.
        Row[3 * X + C] = uchar(std::clamp(V * 300.0f - 25.0f + Grain, 0.0f, 255.0f));
      }
  }
  const QString Dir = QString::fromLocal8Bit(argv[1]);
  QImageWriter Jpeg(Dir + "/photo.jpg", "jpeg");
  Jpeg.setQuality(90);
  QImageWriter Png(Dir + "/photo.png", "png");
  const bool Ok = Jpeg.write(Img) && Png.write(Img);
  if (!Ok)
    std::fprintf(stderr, "compose_fixture: cannot write into %s\n", argv[1]);
  return Ok ? 0 : 1;
}
