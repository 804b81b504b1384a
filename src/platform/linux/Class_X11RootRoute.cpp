#include "platform/linux/Class_X11RootRoute.h"
#include "platform/linux/ImageBytes.h"

#include "platform/Platform.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace {
struct TDisconnect {
  void operator()(xcb_connection_t* C) const { xcb_disconnect(C); }
};
using TConnection = std::unique_ptr<xcb_connection_t, TDisconnect>;

template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> TReply<T> Reply(T* R)
{
  return TReply<T>(R, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* C, const char* Name)
{
  auto R = Reply(xcb_intern_atom_reply(
      C, xcb_intern_atom(C, 0, uint16_t(std::char_traits<char>::length(Name)), Name), nullptr));
  return R ? R->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_pixmap_t PixmapProperty(xcb_connection_t* C, xcb_window_t Root, xcb_atom_t Property)
{
  auto R = Reply(xcb_get_property_reply(
      C, xcb_get_property(C, 0, Root, Property, XCB_ATOM_PIXMAP, 0, 1), nullptr));
  if (!R || R->format != 32 || xcb_get_property_value_length(R.get()) != 4)
    return XCB_NONE;
  return *static_cast<xcb_pixmap_t*>(xcb_get_property_value(R.get()));
}

xcb_visualtype_t* RootVisual(xcb_screen_t* S)
{
  for (auto D = xcb_screen_allowed_depths_iterator(S); D.rem; xcb_depth_next(&D))
    for (auto V = xcb_depth_visuals_iterator(D.data); V.rem; xcb_visualtype_next(&V))
      if (V.data->visual_id == S->root_visual)
        return V.data;
  return nullptr;
}

int BitsPerPixelOfDepth(xcb_connection_t* C, uint8_t Depth)
{
  const xcb_setup_t* Setup = xcb_get_setup(C);
  for (auto F = xcb_setup_pixmap_formats_iterator(Setup); F.rem; xcb_format_next(&F))
    if (F.data->depth == Depth)
      return F.data->bits_per_pixel;
  return 0;
}

// The QImage format whose bytes are the server's pixels for the root visual, or Invalid.
QImage::Format PixelFormat(xcb_connection_t* C, xcb_screen_t* S)
{
  const xcb_visualtype_t* V = RootVisual(S);
  const int Bpp = BitsPerPixelOfDepth(C, S->root_depth);
  if (!V || V->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
      xcb_get_setup(C)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
    return QImage::Format_Invalid;
  if (Bpp == 32 && V->red_mask == 0xFF0000 && V->green_mask == 0xFF00 && V->blue_mask == 0xFF)
    return QImage::Format_RGB32;
  if (Bpp == 16 && V->red_mask == 0xF800 && V->green_mask == 0x7E0 && V->blue_mask == 0x1F)
    return QImage::Format_RGB16;
  return QImage::Format_Invalid;
}

// Rows First .. First + Count of Source in the server's pixel format, written to Out (BytesPerLine
// apart). The composed layouts have their own loops; anything else goes through Qt, a band at a
// time.
void ConvertRows(const QImage& Source, int First, int Count, QImage::Format Format, uint8_t* Out,
                 qsizetype BytesPerLine)
{
  const int Width = Source.width();
  if (Source.format() == Format) {
    const size_t Bytes =
        size_t(Source.bytesPerLine() < BytesPerLine ? Source.bytesPerLine() : BytesPerLine);
    for (int Y = 0; Y < Count; ++Y)
      std::memcpy(Out + Y * BytesPerLine, Source.constScanLine(First + Y), Bytes);
    return;
  }
  if (Source.format() == QImage::Format_RGB888 && Format == QImage::Format_RGB32) {
    for (int Y = 0; Y < Count; ++Y) {
      const uint8_t* In = Source.constScanLine(First + Y);
      auto* Row = reinterpret_cast<uint32_t*>(Out + Y * BytesPerLine);
      for (int X = 0; X < Width; ++X, In += 3)
        Row[X] = 0xFF000000u | uint32_t(In[0]) << 16 | uint32_t(In[1]) << 8 | In[2];
    }
    return;
  }
  const QImage Band = Source.copy(0, First, Width, Count).convertToFormat(Format);
  for (int Y = 0; Y < Count; ++Y)
    std::memcpy(Out + Y * BytesPerLine, Band.constScanLine(Y), size_t(Band.bytesPerLine()));
}

int BytesPerPixel(QImage::Format Format)
{
  return Format == QImage::Format_RGB16 ? 2 : 4;
}

// A shared memory segment the X server reads the picture from, removed when done.
class TSharedSegment {
public:
  explicit TSharedSegment(size_t Bytes)
  {
    FId = shmget(IPC_PRIVATE, Bytes, IPC_CREAT | 0600);
    if (FId < 0)
      return;
    void* At = shmat(FId, nullptr, 0);
    FData = At == reinterpret_cast<void*>(-1) ? nullptr : static_cast<uint8_t*>(At);
  }
  ~TSharedSegment()
  {
    if (FData)
      shmdt(FData);
    if (FId >= 0)
      shmctl(FId, IPC_RMID, nullptr);
  }
  TSharedSegment(const TSharedSegment&) = delete;
  TSharedSegment& operator=(const TSharedSegment&) = delete;
  uint8_t* Data() const { return FData; }
  int Id() const { return FId; }

private:
  int FId = -1;
  uint8_t* FData = nullptr;
};

bool ServerHasShm(xcb_connection_t* C)
{
  const xcb_query_extension_reply_t* Ext = xcb_get_extension_data(C, &xcb_shm_id);
  return Ext && Ext->present;
}

// Through shared memory: the rows are converted straight into the segment and the server copies
// them from there, without a trip through the socket. False when the server cannot (another
// machine's display, no extension), with nothing drawn.
bool PutImageShared(xcb_connection_t* C, xcb_pixmap_t Pixmap, xcb_gcontext_t Gc, uint8_t Depth,
                    QImage::Format Format, const QImage& Img)
{
  // WENDELO_NO_SHM sends the bands, as to a display on another machine (tests of that way).
  if (qEnvironmentVariableIsSet("WENDELO_NO_SHM") || !ServerHasShm(C))
    return false;
  const qsizetype BytesPerLine = qsizetype(Img.width()) * BytesPerPixel(Format);
  TSharedSegment Segment(size_t(BytesPerLine) * size_t(Img.height()));
  if (!Segment.Data())
    return false;
  const xcb_shm_seg_t Seg = xcb_generate_id(C);
  if (xcb_generic_error_t* E =
          xcb_request_check(C, xcb_shm_attach_checked(C, Seg, uint32_t(Segment.Id()), 1))) {
    std::free(E);
    return false;
  }
  ConvertRows(Img, 0, Img.height(), Format, Segment.Data(), BytesPerLine);
  xcb_shm_put_image(C, Pixmap, Gc, uint16_t(Img.width()), uint16_t(Img.height()), 0, 0,
                    uint16_t(Img.width()), uint16_t(Img.height()), 0, 0, Depth,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, Seg, 0);
  xcb_generic_error_t* E = xcb_request_check(C, xcb_shm_detach_checked(C, Seg));
  std::free(E); // the put and the detach are done once this is answered
  return true;
}

// Through the socket, in bands that fit the server's largest request.
void PutImageInBands(xcb_connection_t* C, xcb_pixmap_t Pixmap, xcb_gcontext_t Gc, uint8_t Depth,
                     QImage::Format Format, const QImage& Img)
{
  const qsizetype BytesPerLine = qsizetype(Img.width()) * BytesPerPixel(Format);
  const size_t MaxBytes = size_t(xcb_get_maximum_request_length(C)) * 4 - 64;
  const int Rows = std::max<int>(1, int(MaxBytes / size_t(BytesPerLine)));
  std::vector<uint8_t> Band(size_t(BytesPerLine) * size_t(std::min(Rows, Img.height())));
  for (int Y = 0; Y < Img.height(); Y += Rows) {
    const int H = std::min(Rows, Img.height() - Y);
    ConvertRows(Img, Y, H, Format, Band.data(), BytesPerLine);
    xcb_put_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, Pixmap, Gc, uint16_t(Img.width()), uint16_t(H), 0,
                  int16_t(Y), 0, Depth, uint32_t(BytesPerLine * H), Band.data());
  }
}

// The picture (of the pixmap's size) into the pixmap, in the server's format Format: one
// conversion, from the picture's rows to what the server reads.
void PutImage(xcb_connection_t* C, xcb_pixmap_t Pixmap, uint8_t Depth, QImage::Format Format,
              const QImage& Img)
{
  xcb_gcontext_t Gc = xcb_generate_id(C);
  xcb_create_gc(C, Gc, Pixmap, 0, nullptr);
  if (!PutImageShared(C, Pixmap, Gc, Depth, Format, Img))
    PutImageInBands(C, Pixmap, Gc, Depth, Format, Img);
  xcb_free_gc(C, Gc);
}

void SetPixmapProperty(xcb_connection_t* C, xcb_window_t Root, xcb_atom_t Property,
                       xcb_pixmap_t Pixmap)
{
  xcb_change_property(C, XCB_PROP_MODE_REPLACE, Root, Property, XCB_ATOM_PIXMAP, 32, 1, &Pixmap);
}

// The pixmap left by the previous root setter (ours or another's), freed by ending the retained
// client that owns it; only when both properties agree, which marks a setter's own pixmap.
void FreeOldPixmap(xcb_connection_t* C, xcb_pixmap_t XRoot, xcb_pixmap_t ESetRoot)
{
  if (XRoot != XCB_NONE && XRoot == ESetRoot) {
    xcb_generic_error_t* E = xcb_request_check(C, xcb_kill_client_checked(C, XRoot));
    std::free(E); // already gone: nothing to free
  }
}
} // namespace

QImage RootPicture(const QImage& Picture, int Width, int Height, int Style)
{
  QImage Out(Width, Height, QImage::Format_RGB32);
  Out.fill(Qt::black);
  QPainter P(&Out);
  if (Style == 1) {
    for (int Y = 0; Y < Height; Y += Picture.height())
      for (int X = 0; X < Width; X += Picture.width())
        P.drawImage(X, Y, Picture);
  } else if (Style == 0) {
    P.drawImage((Width - Picture.width()) / 2, (Height - Picture.height()) / 2, Picture);
  } else if (Picture.size() == Out.size()) {
    P.drawImage(0, 0, Picture);
  } else {
    P.drawImage(0, 0,
                Picture.scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  return Out;
}

bool RootHasPicture()
{
  int ScreenNumber = 0;
  TConnection C(xcb_connect(nullptr, &ScreenNumber));
  if (xcb_connection_has_error(C.get()))
    return true;
  auto It = xcb_setup_roots_iterator(xcb_get_setup(C.get()));
  for (int I = 0; I < ScreenNumber && It.rem; ++I)
    xcb_screen_next(&It);
  const xcb_atom_t XRootAtom = Atom(C.get(), "_XROOTPMAP_ID");
  return !It.rem || XRootAtom == XCB_ATOM_NONE ||
         PixmapProperty(C.get(), It.data->root, XRootAtom) != XCB_NONE;
}

void TX11RootRoute::Apply(const TWallpaperRequest& Request)
{
  QImage Picture;
  if (!Request.Path.empty() && (Picture = ReadImageFile(Request.Path)).isNull())
    throw EPlatformError("cannot read the picture " + Request.Path);
  ShowOnRoot(Picture, Request.Style);
}

void ShowOnRoot(const QImage& Picture, int Style)
{
  int ScreenNumber = 0;
  TConnection C(xcb_connect(nullptr, &ScreenNumber));
  if (xcb_connection_has_error(C.get()))
    throw EPlatformError("no X display");
  auto It = xcb_setup_roots_iterator(xcb_get_setup(C.get()));
  for (int I = 0; I < ScreenNumber && It.rem; ++I)
    xcb_screen_next(&It);
  if (!It.rem)
    throw EPlatformError("no X screen");
  xcb_screen_t* S = It.data;
  const xcb_atom_t XRootAtom = Atom(C.get(), "_XROOTPMAP_ID");
  const xcb_atom_t ESetRootAtom = Atom(C.get(), "ESETROOT_PMAP_ID");
  if (XRootAtom == XCB_ATOM_NONE || ESetRootAtom == XCB_ATOM_NONE)
    throw EPlatformError("X atoms unavailable");
  const xcb_pixmap_t OldXRoot = PixmapProperty(C.get(), S->root, XRootAtom);
  const xcb_pixmap_t OldESetRoot = PixmapProperty(C.get(), S->root, ESetRootAtom);

  if (Picture.isNull()) {
    const uint32_t Black = S->black_pixel;
    xcb_change_window_attributes(C.get(), S->root, XCB_CW_BACK_PIXEL, &Black);
    xcb_delete_property(C.get(), S->root, XRootAtom);
    xcb_delete_property(C.get(), S->root, ESetRootAtom);
  } else {
    const QImage::Format Format = PixelFormat(C.get(), S);
    if (Format == QImage::Format_Invalid)
      throw EPlatformError("unsupported X visual");
    const QSize Size(S->width_in_pixels, S->height_in_pixels);
    // A composed desktop has the screen's size already: its rows go to the server as they are.
    const QImage Fitted =
        Picture.size() == Size ? Picture : RootPicture(Picture, Size.width(), Size.height(), Style);
    const xcb_pixmap_t Pixmap = xcb_generate_id(C.get());
    if (xcb_generic_error_t* E = xcb_request_check(
            C.get(), xcb_create_pixmap_checked(C.get(), S->root_depth, Pixmap, S->root,
                                               S->width_in_pixels, S->height_in_pixels))) {
      std::free(E);
      throw EPlatformError("the X server has no room for the background");
    }
    PutImage(C.get(), Pixmap, S->root_depth, Format, Fitted);
    SetPixmapProperty(C.get(), S->root, XRootAtom, Pixmap);
    SetPixmapProperty(C.get(), S->root, ESetRootAtom, Pixmap);
    xcb_change_window_attributes(C.get(), S->root, XCB_CW_BACK_PIXMAP, &Pixmap);
    // Keep the pixmap after this connection closes; the next setter frees it.
    xcb_set_close_down_mode(C.get(), XCB_CLOSE_DOWN_RETAIN_PERMANENT);
  }
  xcb_clear_area(C.get(), 0, S->root, 0, 0, 0, 0);
  FreeOldPixmap(C.get(), OldXRoot, OldESetRoot);
  // A round trip, so that every request above has been carried out (or failed) before closing.
  auto Sync = Reply(xcb_get_input_focus_reply(C.get(), xcb_get_input_focus(C.get()), nullptr));
  if (!Sync || xcb_connection_has_error(C.get()))
    throw EPlatformError("the X server dropped the connection");
}
