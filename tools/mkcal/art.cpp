// mkcal-art OUTDIR: draws the pictures of the shipped calendar styles (light leaf, dark glass,
// paper tear-off) as PNG files with transparency; mkcal keys the transparent parts.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {
QImage Canvas(int W, int H)
{
  QImage Img(W, H, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory, so without this fill the areas left unpainted would
  // show garbage instead of alpha 0.
  Img.fill(Qt::transparent);
  return Img;
}

// Top and Bottom are picture coordinates, not relative to the filled shape, so they must follow
// it: a card at y 14 with height 178 takes 14 and 192.
QLinearGradient Vertical(double Top, double Bottom, const QColor& A, const QColor& B)
{
  QLinearGradient G(0, Top, 0, Bottom);
  G.setColorAt(0, A);
  G.setColorAt(1, B);
  return G;
}

void Ring(QPainter& P, QPointF Centre)
{
  P.setPen(QPen(QColor("#5b5b5b"), 2.2));
  P.setBrush(QColor("#ece6d4"));
  P.drawEllipse(Centre, 5.5, 5.5);
  P.setPen(QPen(QColor("#8a8a8a"), 2.5, Qt::SolidLine, Qt::RoundCap));
  P.drawLine(Centre + QPointF(0, -11), Centre + QPointF(0, -2));
}

// At is the stem end and the tip lies Size to the right and Size up, as y grows downwards: (150,
// 186) with Size 40 puts the tip at (190, 146).
void Leaf(QPainter& P, QPointF At, double Size, const QColor& Fill, const QColor& Vein)
{
  QPainterPath Shape(At);
  Shape.cubicTo(At + QPointF(Size * 0.2, -Size * 0.7), At + QPointF(Size * 0.9, -Size * 0.8),
                At + QPointF(Size, -Size));
  Shape.cubicTo(At + QPointF(Size * 0.95, -Size * 0.3), At + QPointF(Size * 0.5, Size * 0.1), At);
  P.setPen(Qt::NoPen);
  P.setBrush(Fill);
  P.drawPath(Shape);
  P.setPen(QPen(Vein, 1.2, Qt::SolidLine, Qt::RoundCap));
  P.drawLine(At + QPointF(Size * 0.1, -Size * 0.1), At + QPointF(Size * 0.85, -Size * 0.85));
  for (double t : {0.35, 0.55, 0.72}) {
    const QPointF On = At + QPointF(Size * t, -Size * t);
    P.drawLine(On, On + QPointF(-Size * 0.12, -Size * 0.2));
    P.drawLine(On, On + QPointF(Size * 0.18, Size * 0.08));
  }
}

QImage LightLeaf()
{
  QImage Img = Canvas(210, 200);
  QPainter P(&Img);
  // Smoothed edges get partial alpha; mkcal keys pixels below 128 and makes the others opaque.
  P.setRenderHint(QPainter::Antialiasing);
  QPainterPath Card;
  Card.addRoundedRect(QRectF(8, 14, 194, 178), 14, 14);
  P.fillPath(Card, Vertical(14, 192, QColor("#fdfbf3"), QColor("#efe8d6")));
  P.save();
  // The clip trims the square band to the card's rounded corners. It must be lifted before the
  // rings, whose wires start above the card.
  P.setClipPath(Card);
  P.fillRect(QRectF(8, 14, 194, 40), Vertical(14, 54, QColor("#6a9a52"), QColor("#4a7a3a")));
  P.fillRect(QRectF(8, 54, 194, 2), QColor("#3d6630"));
  Leaf(P, QPointF(150, 186), 40, QColor("#cfe3bd"), QColor("#9fbf88"));
  P.restore();
  P.setPen(QPen(QColor("#cfc4a8"), 1.5));
  P.setBrush(Qt::NoBrush);
  P.drawPath(Card);
  Ring(P, QPointF(62, 16));
  Ring(P, QPointF(148, 16));
  return Img;
}

QImage DarkGlass()
{
  QImage Img = Canvas(220, 170);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  QPainterPath Pane;
  Pane.addRoundedRect(QRectF(4, 4, 212, 162), 18, 18);
  P.fillPath(Pane, Vertical(4, 166, QColor("#2c3642"), QColor("#11151b")));
  P.save();
  P.setClipPath(Pane);
  QPainterPath Gloss(QPointF(4, 4));
  Gloss.lineTo(216, 4);
  Gloss.lineTo(216, 46);
  Gloss.cubicTo(150, 70, 80, 40, 4, 78);
  Gloss.closeSubpath();
  P.fillPath(Gloss, QColor(255, 255, 255, 22));
  P.fillRect(QRectF(20, 120, 180, 2), QColor("#4fc3f7"));
  P.restore();
  P.setPen(QPen(QColor("#5d6f86"), 1.5));
  P.setBrush(Qt::NoBrush);
  P.drawPath(Pane);
  P.setPen(QPen(QColor(255, 255, 255, 60), 1));
  // The highlight spans only the straight part of the top edge, 18 in from each side, where the
  // corner arcs end.
  P.drawLine(QPointF(22, 5.5), QPointF(198, 5.5));
  return Img;
}

QImage PaperTearOff()
{
  QImage Img = Canvas(200, 214);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  // The leaf with a torn lower edge; the teeth follow a fixed pattern.
  QPainterPath Paper(QPointF(10, 50));
  Paper.lineTo(190, 50);
  Paper.lineTo(190, 198);
  const int Teeth[] = {4, 9, 2, 7, 11, 3, 8, 5, 10, 2, 6, 9, 4, 8, 3, 7, 10, 5};
  // The 18 steps of 10 run from x 180 to x 10, so the last tooth meets the left edge. Changing the
  // paper's width or the number of teeth means changing this loop too.
  for (int i = 0; i < 18; ++i)
    Paper.lineTo(190 - 10 * (i + 1), 196 + Teeth[i]);
  Paper.closeSubpath();
  P.fillPath(Paper.translated(2, 3), QColor("#9b9282")); // the shade of the torn edge
  P.fillPath(Paper, Vertical(50, 208, QColor("#ffffff"), QColor("#f3efe4")));
  P.fillRect(QRectF(10, 54, 180, 3), QColor("#e3ddd0"));
  QPainterPath Head;
  Head.addRoundedRect(QRectF(6, 6, 188, 50), 9, 9);
  P.fillPath(Head, Vertical(6, 56, QColor("#d23a32"), QColor("#a51f1c")));
  // Squares off the header's lower rounded corners, leaving only the top ones round.
  P.fillRect(QRectF(6, 46, 188, 10), QColor("#a51f1c"));
  // Clear mode zeroes the alpha whatever the brush colour, so the holes come last: anything
  // painted afterwards in this mode would erase too.
  P.setCompositionMode(QPainter::CompositionMode_Clear); // binding holes show the wallpaper
  P.setBrush(Qt::black);
  P.setPen(Qt::NoPen);
  P.drawEllipse(QPointF(54, 19), 6, 6);
  P.drawEllipse(QPointF(146, 19), 6, 6);
  return Img;
}
} // namespace

int main(int argc, char** argv)
{
  // Must precede the application object, which picks its platform plugin on construction;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkcal-art OUTDIR\n");
    return 1;
  }
  const QString Out = QString::fromLocal8Bit(argv[1]) + "/";
  bool Ok = LightLeaf().save(Out + "light-leaf.png");
  // save() stands left of && so that it still runs after an earlier failure, while Ok stays false.
  Ok = DarkGlass().save(Out + "dark-glass.png") && Ok;
  Ok = PaperTearOff().save(Out + "paper-tearoff.png") && Ok;
  return Ok ? 0 : 1;
}
