#if WENDELO_HAS_SVG

#include "engine/PictureLimits.h"
#include "engine/PictureReaders.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// A wallpaper is a picture, not a document: what would reach outside the file (scripts, foreign
// objects, images other than data: addresses, the DTD and its entities) is dropped before Qt SVG
// sees it, so that drawing a file found in a folder reads no other file.

namespace {
constexpr qsizetype MaxSvgBytes = qsizetype(32) << 20;
// Qt SVG draws nested groups by recursion; a deeper document is refused rather than risking the
// stack.
constexpr int MaxSvgDepth = 256;

bool ReadAll(std::FILE* File, QByteArray& Bytes)
{
  char Buffer[65536];
  size_t Got = 0;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, File)) > 0) {
    if (Bytes.size() + qsizetype(Got) > MaxSvgBytes)
      return false;
    Bytes.append(Buffer, qsizetype(Got));
  }
  return !std::ferror(File) && !Bytes.isEmpty();
}

bool ReachesOutside(const QXmlStreamReader& Xml)
{
  const QStringView Name = Xml.name();
  if (Name == u"script" || Name == u"foreignObject")
    return true;
  if (Name != u"image")
    return false;
  for (const QXmlStreamAttribute& A : Xml.attributes())
    if (A.name() == u"href" && !A.value().trimmed().startsWith(u"data:", Qt::CaseInsensitive))
      return true;
  return false;
}

// The document without what reaches outside it; false for one that is not well formed or too
// deep.
bool Contained(const QByteArray& In, QByteArray& Out)
{
  QXmlStreamReader Xml(In);
  QXmlStreamWriter Writer(&Out);
  int Depth = 0;
  int Skipping = 0; // depth of the dropped element's subtree, 0 when none
  while (!Xml.atEnd()) {
    const QXmlStreamReader::TokenType Token = Xml.readNext();
    if (Token == QXmlStreamReader::StartElement) {
      if (++Depth > MaxSvgDepth)
        return false;
      if (!Skipping && ReachesOutside(Xml))
        Skipping = Depth;
    }
    const bool Drop = Skipping || Token == QXmlStreamReader::DTD ||
                      Token == QXmlStreamReader::EntityReference ||
                      Token == QXmlStreamReader::ProcessingInstruction;
    if (!Drop && Token != QXmlStreamReader::Invalid)
      Writer.writeCurrentToken(Xml);
    if (Token == QXmlStreamReader::EndElement) {
      if (Skipping == Depth)
        Skipping = 0;
      --Depth;
    }
  }
  return !Xml.hasError() && !Out.isEmpty();
}

// The renderer of the contained document and its own size (its width and height, else its view
// box).
bool Open(std::FILE* File, QSvgRenderer& Renderer, QSize& Size)
{
  QByteArray Bytes, Safe;
  // A still picture: no animation timer, which a worker thread without an event loop cannot run.
  Renderer.setFramesPerSecond(0);
  if (!ReadAll(File, Bytes) || !Contained(Bytes, Safe) || !Renderer.load(Safe))
    return false;
  Size = Renderer.defaultSize();
  if (Size.isEmpty())
    Size = Renderer.viewBoxF().size().toSize();
  return AcceptablePictureSize(Size.width(), Size.height());
}
} // namespace

bool ReadSvgSize(std::FILE* File, QSize& Size)
{
  QSvgRenderer Renderer;
  return Open(File, Renderer, Size);
}

bool ReadSvgFile(std::FILE* File, QImage& Bitmap, TPictureInfo& Info, const TDecodeSize& Wanted)
{
  QSvgRenderer Renderer;
  QSize Full;
  if (!Open(File, Renderer, Full))
    return false;
  // Drawn at the size the picture is shown at, so that it stays sharp however large that is.
  const QSize Size = SizeWithinBudget(CoveringSize(Full, Wanted ? Wanted(Full) : Full, true), 4);
  if (Size.isEmpty())
    return false;
  QImage Img(Size, QImage::Format_ARGB32_Premultiplied);
  if (Img.isNull())
    return false;
  Img.fill(Qt::transparent);
  {
    QPainter Painter(&Img);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Renderer.render(&Painter, QRectF(QPointF(0, 0), QSizeF(Size)));
  }
  Info.FullSize = Full;
  Bitmap = std::move(Img).convertToFormat(QImage::Format_ARGB32);
  return !Bitmap.isNull();
}

#endif
