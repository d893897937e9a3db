#include "kit/pictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include "kit/files.h"
#include "kit/picture_header.h"
#include "kit/terminal_text.h"

namespace tsumiki::kit {

enum class DecodeState { Queued, Decoding, Ready };

class PictureDecoder;

struct Picture {
  std::string relative;                     // the file beneath the game folder, as on disk
  PictureHeader header;                     // read by Find: what a decode will hold
  DecodeState state = DecodeState::Queued;  // guarded by the cache's mutex (as is all below)
  bool ahead = true;                        // queued by a preload, not yet asked for by the game
  bool warned = false;                      // game thread only
  std::string firstName;                    // game thread only: the name its warning gives
  std::shared_ptr<Surface> surface;         // rows [0, rowsDone) final, the rest still to come
  int rowsDone = 0;
  // A decode stopped part of the way, resumed by whichever thread next needs more rows.
  std::unique_ptr<PictureDecoder> decoder;
  bool wanted = false;         // the game thread waits for rows: a worker hands the decode over
  bool keepStraight = false;   // once drawn opaque, the straight colours are kept beside the pixels
  bool colorsChanged = false;  // premultiplying changed colours that no straight copy keeps
  std::size_t heldBytes = 0;   // of surface
  std::uint64_t lastUse = 0;   // the cache's use clock when it was last drawn
  std::string error;           // set when the decode stopped at row rowsDone for good
  std::string fileBytes;       // the whole file as Find read it, until its first decode; or empty
};

namespace {

// The header is looked for this far into the file: a JPEG's frame header may follow its metadata.
constexpr std::size_t kHeaderSearchBytes = 256u << 10;
constexpr std::size_t kTailBytes = 1024;
// Files up to this size (tiles, sprite sheets: nearly every picture of a game) are kept from the
// load to their first decode.
constexpr std::size_t kKeptFileBytes = 64u << 10;

std::size_t SurfaceBytes(const Surface& surface) {
  return (surface.pixels.size() + surface.straight.size()) * sizeof(std::uint32_t);
}

// What a decode of this header will hold, before it is made (the straight copy only comes with alpha).
std::size_t ExpectedBytes(const PictureHeader& header) {
  return static_cast<std::size_t>(header.width) * header.height * sizeof(std::uint32_t);
}

// Reads up to `count` bytes from `offset` of an open file, fewer at its end; false when a read fails.
bool ReadAt(int fd, std::size_t offset, std::size_t count, std::string& bytes) {
  bytes.resize(count);
  std::size_t have = 0;
  while (have < bytes.size()) {
    ssize_t n = ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(offset + have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
  return true;
}

// Reads part of a file beneath the game folder: `count` bytes from `offset`, fewer at its end.
bool ReadBeneath(const GameRoot& root, const std::string& relative, std::size_t offset, std::size_t count,
                 std::string& bytes) {
  int fd = OpenBeneath(root, relative, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bytes.clear();
  if (ok) {
    std::size_t size = static_cast<std::size_t>(st.st_size);
    std::size_t from = std::min(offset, size);
    ReadAt(fd, from, std::min(count, size - from), bytes);
  }
  ::close(fd);
  return ok;
}

// A PNG through libpng's simplified reader, which reports through its result rather than printing
// (the reader behind SDL_image prints libpng's own lines on stderr, from whichever thread decodes).
std::shared_ptr<Surface> DecodePng(std::string_view bytes, const PictureHeader& header, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("cannot be decoded: ") + image.message;
    return nullptr;
  }
  if (image.width != header.width || image.height != header.height) {
    png_image_free(&image);
    error = "cannot be decoded: its size is not the one its header gives";
    return nullptr;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine, straight alpha.
  image.format = PNG_FORMAT_BGRA;
  auto surface = std::make_shared<Surface>(static_cast<int>(image.width), static_cast<int>(image.height),
                                           true, Unfilled{});
  if (!png_image_finish_read(&image, nullptr, surface->pixels.data(), 0, nullptr)) {
    error = std::string("cannot be decoded: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  return surface;
}

// A JPEG through SDL_image, told the format so that it tries no other reader on the bytes (its JPEG
// reader keeps quiet on bad data).
std::shared_ptr<Surface> DecodeJpegThroughSdl(std::string_view bytes, const PictureHeader& header,
                                              std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, "JPG");
  if (!decoded) {
    error = std::string("cannot be decoded: ") + IMG_GetError();
    return nullptr;
  }
  if (static_cast<std::uint32_t>(decoded->w) != header.width ||
      static_cast<std::uint32_t>(decoded->h) != header.height) {
    SDL_FreeSurface(decoded);
    error = "cannot be decoded: its size is not the one its header gives";
    return nullptr;
  }
  // Every row is written below, by the conversion or by the copy.
  auto surface = std::make_shared<Surface>(decoded->w, decoded->h, true, Unfilled{});
  // Converted straight into the surface where SDL can (a copy of the whole picture the fewer); a grey
  // JPEG comes as a palette picture, which only a surface conversion takes.
  bool converted =
      !SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) &&
      SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels, decoded->pitch,
                        SDL_PIXELFORMAT_ARGB8888, surface->pixels.data(), decoded->w * 4) == 0;
  if (!converted) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
      SDL_FreeSurface(decoded);
      error = std::string("cannot be converted: ") + SDL_GetError();
      return nullptr;
    }
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const auto* row =
          static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
      std::memcpy(surface->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w),
                  row, static_cast<std::size_t>(argb->w) * 4);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(decoded);
  // A JPEG has no alpha: whatever the conversion left there, every pixel is opaque.
  for (std::uint32_t& p : surface->pixels)
    p |= 0xFF000000u;
  return surface;
}

// libjpeg reports a fatal error by a long jump back to the decode; its warnings (data cut short or
// corrupt, which it makes up for) are kept quiet, as SDL_image keeps them.
struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

void OnJpegOutput(j_common_ptr) {}

enum class JpegRead { Done, Failed, NotColour };

// Decodes a three-component JPEG (YCbCr or RGB) into `surface`, made beforehand at the header's
// size: libjpeg-turbo writes the surface's own 0xAARRGGBB words, alpha 0xFF, through the same
// colour conversion as the RGB rows SDL_image asks for, only laid out otherwise: the same pixels,
// without SDL's surface and conversion around each small tile. Nothing with a destructor lives
// between the setjmp and a long jump back to it.
JpegRead ReadColourJpeg(std::string_view bytes, Surface& surface, std::string& error) {
  jpeg_decompress_struct info{};
  JpegFailure failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = OnJpegError;
  failure.manager.output_message = OnJpegOutput;
  if (setjmp(failure.jump)) {
    char message[JMSG_LENGTH_MAX] = {};
    (*info.err->format_message)(reinterpret_cast<j_common_ptr>(&info), message);
    jpeg_destroy_decompress(&info);
    error = std::string("cannot be decoded: ") + message;
    return JpegRead::Failed;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (info.num_components != 3) {
    jpeg_destroy_decompress(&info);
    return JpegRead::NotColour;
  }
  if (info.image_width != static_cast<JDIMENSION>(surface.width) ||
      info.image_height != static_cast<JDIMENSION>(surface.height)) {
    jpeg_destroy_decompress(&info);
    error = "cannot be decoded: its size is not the one its header gives";
    return JpegRead::Failed;
  }
  info.quantize_colors = FALSE;
  info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  jpeg_start_decompress(&info);
  auto width = static_cast<std::size_t>(surface.width);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[16];
    JDIMENSION count = std::min<JDIMENSION>(16, info.output_height - info.output_scanline);
    for (JDIMENSION i = 0; i < count; ++i)
      rows[i] = reinterpret_cast<JSAMPROW>(surface.pixels.data() +
                                           static_cast<std::size_t>(info.output_scanline + i) * width);
    jpeg_read_scanlines(&info, rows, count);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return JpegRead::Done;
}

// A colour JPEG through libjpeg itself; any other kind (grey, CMYK) through SDL_image.
std::shared_ptr<Surface> DecodeJpeg(std::string_view bytes, const PictureHeader& header, std::string& error) {
  // Every row is written by the decode.
  auto surface = std::make_shared<Surface>(static_cast<int>(header.width), static_cast<int>(header.height),
                                           true, Unfilled{});
  switch (ReadColourJpeg(bytes, *surface, error)) {
    case JpegRead::Done:
      return surface;
    case JpegRead::Failed:
      return nullptr;
    case JpegRead::NotColour:
      break;
  }
  return DecodeJpegThroughSdl(bytes, header, error);
}

// Premultiplies a row of decoded pixels in place, while it is still in the cache, and says what
// it found: a pixel not opaque, and a colour that premultiplying changed (which an opaque draw
// must not show changed). A wholly clear pixel is the common case of an effect sheet.
struct RowFindings {
  bool anyTransparent = false;
  bool colorsChange = false;
};

void PremultiplyRow(std::uint32_t* row, std::size_t count, RowFindings& found) {
  for (std::size_t x = 0; x < count; ++x) {
    std::uint32_t p = row[x];
    if ((p >> 24) == 0xFF) continue;
    found.anyTransparent = true;
    std::uint32_t q = p < 0x01000000u ? 0u : Premultiply(p);
    if (((q ^ p) & 0x00FFFFFFu) != 0) found.colorsChange = true;
    row[x] = q;
  }
}

// A picture decoded whole: premultiplied where it has transparency, with its straight colours
// beside when asked and premultiplying changed any.
std::shared_ptr<Surface> DecodeWhole(std::string_view bytes, const PictureHeader& header, bool keepStraight,
                                     bool& colorsChanged, std::string& error) {
  std::shared_ptr<Surface> surface = header.format == PictureFormat::Png ? DecodePng(bytes, header, error)
                                                                         : DecodeJpeg(bytes, header, error);
  colorsChanged = false;
  if (!surface) return nullptr;
  // A JPEG's pixels are all opaque: nothing to look for.
  if (header.format != PictureFormat::Png) {
    surface->alpha = false;
    return surface;
  }
  bool anyTransparent = false;
  for (std::uint32_t p : surface->pixels) {
    if ((p >> 24) == 0xFF) continue;
    anyTransparent = true;
    if (((Premultiply(p) ^ p) & 0x00FFFFFFu) != 0) {
      colorsChanged = true;
      break;
    }
  }
  // A picture drawn opaque shows the colours it was made with, also under its clear pixels (the soft
  // corners of a window picture); blends take the premultiplied pixels. Both are made here, on the
  // worker, so that neither kind of draw waits for a conversion.
  if (colorsChanged && keepStraight) {
    surface->straight = surface->pixels;
    colorsChanged = false;
  }
  if (anyTransparent) {
    RowFindings ignored;
    PremultiplyRow(surface->pixels.data(), surface->pixels.size(), ignored);
  }
  // A picture whose every pixel is opaque is drawn as one without alpha: the copy path is faster.
  surface->alpha = anyTransparent;
  return surface;
}

// Sheets at least this many rows tall are decoded a band of rows at a time: a draw of one frame
// of a tall strip of frames waits only for the rows down to that frame. So is a sheet of at least
// this many pixels whose frames lie side by side (a row then crosses every frame): its decode can
// be spread over frames, and handed from a worker to the game thread, a band at a time.
constexpr int kBandedRows = 2 * 480;
constexpr std::uint64_t kBandedPixels = std::uint64_t{640} * kBandedRows;
// A band is about this many pixels (32 rows of a 640-wide sheet): what a worker decodes between
// two looks at whether the game thread waits for the picture.
constexpr std::uint64_t kBandPixels = std::uint64_t{640} * 32;

bool Banded(const PictureHeader& header) {
  return header.format == PictureFormat::Png &&
         (static_cast<int>(header.height) >= kBandedRows ||
          std::uint64_t{header.width} * header.height >= kBandedPixels);
}

int BandRows(const PictureHeader& header) {
  return static_cast<int>(std::max<std::uint64_t>(1, kBandPixels / std::max<std::uint32_t>(header.width, 1)));
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The CRC-32 of PNG chunks, eight bytes at a time ("slicing by eight"): table k gives the CRC of a
// byte followed by k zero bytes, so eight lookups fold in eight bytes at once. A byte at a time it
// took a third as long as decoding the first frame of a tall effect sheet.
constexpr std::array<std::array<std::uint32_t, 256>, 8> kCrcTables = [] {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t n = 0; n < 256; ++n)
      tables[k][n] = tables[0][tables[k - 1][n] & 0xFF] ^ (tables[k - 1][n] >> 8);
  return tables;
}();

}  // namespace

std::uint32_t Crc32(const unsigned char* data, std::size_t count) {
  const auto& t = kCrcTables;
  std::uint32_t c = 0xFFFFFFFFu;
  for (; count >= 8; count -= 8, data += 8) {
    std::uint32_t low = c ^ (std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                             std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24);
    c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
        t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
  }
  for (; count > 0; --count, ++data)
    c = t[0][(c ^ *data) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

namespace {

// Whether every chunk's checksum holds, so that no row of a damaged file is shown before the
// damage is found at the end of its chunk.
bool ChunksIntact(std::string_view bytes) {
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t at = 8;
  while (at + 12 <= bytes.size()) {
    std::uint32_t length = BigEndian32(data + at);
    if (length > bytes.size() - at - 12) return false;
    if (Crc32(data + at + 4, length + 4) != BigEndian32(data + at + 8 + length)) return false;
    bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
    at += 12 + length;
    if (end) return true;
  }
  return false;
}

struct MemoryReader {
  std::string_view bytes;
  std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->bytes.size() - reader->at) png_error(png, "the file ends inside its pixels");
  std::memcpy(out, reader->bytes.data() + reader->at, count);
  reader->at += count;
}

struct PngFailure {
  char message[160];
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

// One picture's decode, resumable: rows [0, Rows()) of Surface() are final. A tall or large PNG
// of 8-bit RGB or RGBA rows, not interlaced and without a gamma of its own, is read through
// libpng's row reader a band at a time (such a file gives the same pixels there as through the
// whole-picture reader, whose colour handling only differs for other kinds); every other picture
// is decoded whole by the first call.
class PictureDecoder {
 public:
  PictureDecoder(std::string fileBytes, const PictureHeader& header, bool keepStraight)
      : bytes_(std::move(fileBytes)), header_(header), keepStraight_(keepStraight) {}
  ~PictureDecoder() {
    if (png_) png_destroy_read_struct(&png_, &info_, nullptr);
  }
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // Decodes at least the rows up to `until`. Once Done, Error says why any row is missing (the
  // rows decoded before it stay final).
  void Decode(int until) {
    if (Done()) return;
    if (!started_) {
      started_ = true;
      banded_ = OpenBanded();
      if (!banded_) {
        if (!error_.empty()) return;
        surface_ = DecodeWhole(bytes_, header_, keepStraight_, colorsChanged_, error_);
        rows_ = surface_ ? surface_->height : 0;
        Finish();
        return;
      }
    }
    int last = std::min(until, surface_->height);
    if (!ReadRows(last)) {
      error_ = std::string("cannot be decoded: ") + failure_.message;
      Finish();
      return;
    }
    if (rows_ == surface_->height) {
      if (setjmp(png_jmpbuf(png_)) == 0) png_read_end(png_, nullptr);
      Finish();
    }
  }
  bool Done() const { return finished_; }
  int Rows() const { return rows_; }
  const std::shared_ptr<Surface>& SurfaceMade() const { return surface_; }
  const std::string& Error() const { return error_; }
  bool ColorsChanged() const { return colorsChanged_; }

 private:
  // Sets up the row reader; false (error empty) when the picture is decoded whole instead.
  bool OpenBanded() {
    if (!Banded(header_)) return false;
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure_, OnPngError, OnPngWarning);
    if (!png_) return false;
    info_ = png_create_info_struct(png_);
    if (!info_ || !ChunksIntact(bytes_)) return false;
    reader_.bytes = bytes_;
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_read_fn(png_, &reader_, ReadFromMemory);
    png_read_info(png_, info_);
    int type = png_get_color_type(png_, info_);
    double gamma = 0;
    if (png_get_bit_depth(png_, info_) != 8 || png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE ||
        (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_valid(png_, info_, PNG_INFO_tRNS) || png_get_gAMA(png_, info_, &gamma) ||
        png_get_image_width(png_, info_) != header_.width ||
        png_get_image_height(png_, info_) != header_.height)
      return false;
    png_set_bgr(png_);
    if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png_, info_);
    // Alpha as the file declares it: whether any pixel is clear is known only at the last row, and
    // a draw of the rows before must not depend on how far the decode has got.
    bool withAlpha = type == PNG_COLOR_TYPE_RGB_ALPHA;
    // Rows are written as they are decoded, and no draw reads a row before it is: the rows not
    // decoded yet take no memory.
    surface_ = std::make_shared<Surface>(static_cast<int>(header_.width), static_cast<int>(header_.height),
                                         withAlpha, Unfilled{});
    if (withAlpha && keepStraight_) surface_->straight.resize(surface_->pixels.size());
    return true;
  }

  // Rows up to `last`, premultiplied as they come; false when libpng stops.
  bool ReadRows(int last) {
    if (setjmp(png_jmpbuf(png_))) return false;
    auto width = static_cast<std::size_t>(surface_->width);
    for (; rows_ < last; ++rows_) {
      std::uint32_t* row = surface_->pixels.data() + static_cast<std::size_t>(rows_) * width;
      png_read_row(png_, reinterpret_cast<png_bytep>(row), nullptr);
      if (!surface_->alpha) continue;
      if (!surface_->straight.empty())
        std::memcpy(surface_->straight.data() + static_cast<std::size_t>(rows_) * width, row, width * 4);
      RowFindings found;
      PremultiplyRow(row, width, found);
      colorsChanged_ = colorsChanged_ || (found.colorsChange && surface_->straight.empty());
      anyChanged_ = anyChanged_ || found.colorsChange;
    }
    return true;
  }

  void Finish() {
    finished_ = true;
    // A straight copy that no colour needed is let go.
    if (banded_ && surface_ && !anyChanged_ && !surface_->straight.empty()) {
      surface_->straight.clear();
      surface_->straight.shrink_to_fit();
    }
    if (png_) png_destroy_read_struct(&png_, &info_, nullptr);
    png_ = nullptr;
    info_ = nullptr;
    bytes_.clear();
    bytes_.shrink_to_fit();
  }

  std::string bytes_;
  PictureHeader header_;
  bool keepStraight_;
  bool started_ = false;
  bool banded_ = false;
  bool finished_ = false;
  bool colorsChanged_ = false;
  bool anyChanged_ = false;
  int rows_ = 0;
  std::string error_;
  std::shared_ptr<Surface> surface_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  MemoryReader reader_;
  PngFailure failure_{};
};

std::shared_ptr<Surface> DecodePicture(std::string_view bytes, std::string& error) {
  std::optional<PictureHeader> header = ReadPictureHeader(bytes.substr(0, kHeaderSearchBytes), error);
  if (!header) return nullptr;
  PictureDecoder decoder{std::string(bytes), *header, true};
  decoder.Decode(static_cast<int>(header->height));
  error = decoder.Error();
  if (decoder.Rows() < static_cast<int>(header->height)) return nullptr;
  return decoder.SurfaceMade();
}

bool LooksLikeWholePicture(std::string_view bytes, std::string& error) {
  if (bytes.size() < 16) {
    error = "is empty or too short to be a picture";
    return false;
  }
  std::string_view tail = bytes.substr(bytes.size() - std::min(bytes.size(), kTailBytes));
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) {
    if (tail.find("IEND") == std::string_view::npos) {
      error = "is a PNG file cut short (no end chunk)";
      return false;
    }
    return true;
  }
  if (static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
      static_cast<unsigned char>(bytes[2]) == 0xFF) {
    if (tail.find("\xFF\xD9") == std::string_view::npos) {
      error = "is a JPEG file cut short (no end marker)";
      return false;
    }
    return true;
  }
  // Neither: the header reader names what it seems to be.
  return ReadPictureHeader(bytes, error).has_value();
}

PictureCache::PictureCache(const GameRoot& root, bool decodeAhead, std::size_t budgetBytes)
    : root_(root), decodeAhead_(decodeAhead), budgetBytes_(budgetBytes) {
  // Half the cores this process may run on (taskset and container limits count, not the machine's).
  unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
  unsigned count = std::clamp(cores / 2, 1u, 4u);
  shareCore_ = cores <= 1;
#ifdef __EMSCRIPTEN__
  // The web build has no threads: every picture is decoded on the game thread when first drawn.
  count = 0;
  decodeAhead_ = false;
#endif
  for (unsigned i = 0; i < count; ++i)
    workers_.emplace_back([this] { Work(); });
}

PictureCache::~PictureCache() {
  Stop();
}

void PictureCache::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_)
    worker.join();
  workers_.clear();
}

bool PictureCache::Enqueue(std::shared_ptr<Picture> picture) {
  bool wasEmpty = queue_.empty();
  queue_.push_front(std::move(picture));
  // On the game thread's only core a worker woken now would only take the core from the frame.
  if (wasEmpty && shareCore_) {
    wakeDue_ = true;
    return false;
  }
  return wasEmpty;
}

void PictureCache::WakeWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!wakeDue_) return;
    wakeDue_ = false;
  }
  wake_.notify_one();
}

std::shared_ptr<Picture> PictureCache::Entry(const std::string& relative) {
  auto it = byFile_.find(relative);
  if (it != byFile_.end()) return it->second;
  auto picture = std::make_shared<Picture>();
  picture->relative = relative;
  byFile_.emplace(relative, picture);
  return picture;
}

// Decodes the picture's rows up to `until` on this thread, the mutex let go meanwhile. A worker
// stops at the end of a band when the game thread waits for the picture, which then goes on from
// there itself rather than wait for a worker that shares its core with others.
void PictureCache::Decode(Picture& picture, int until, bool worker, std::unique_lock<std::mutex>& lock) {
  picture.state = DecodeState::Decoding;
  if (!picture.decoder) {
    // What it will hold is counted from the start, so that the workers keep within the budget.
    picture.heldBytes = ExpectedBytes(picture.header) * (picture.keepStraight ? 2 : 1);
    heldBytes_ += picture.heldBytes;
    // Read under the lock: the game thread may set it meanwhile, and then waits for this decode
    // and decodes again when the straight colours were not kept.
    const bool keepStraight = picture.keepStraight;
    std::string bytes = std::move(picture.fileBytes);
    picture.fileBytes = std::string();
    lock.unlock();
    bool read = !bytes.empty() || ReadBeneath(root_, picture.relative, 0, kMaxPictureFileBytes, bytes);
    auto decoder = std::make_unique<PictureDecoder>(std::move(bytes), picture.header, keepStraight);
    lock.lock();
    picture.decoder = std::move(decoder);
    if (!read) {
      Settle(picture, "cannot be read");
      return;
    }
  }
  PictureDecoder& decoder = *picture.decoder;
  for (;;) {
    int target = worker ? std::min(until, picture.rowsDone + BandRows(picture.header)) : until;
    lock.unlock();
    decoder.Decode(target);
    lock.lock();
    picture.surface = decoder.SurfaceMade();
    picture.rowsDone = decoder.Rows();
    if (decoder.Done()) {
      Settle(picture, decoder.Error());
      return;
    }
    decoded_.notify_all();
    if (picture.rowsDone >= until || (worker && (picture.wanted || stopping_))) break;
  }
  picture.state = DecodeState::Queued;
  decoded_.notify_all();
}

// A decode come to its end: the pixels held as they are, and the decoder let go.
void PictureCache::Settle(Picture& picture, std::string error) {
  picture.colorsChanged = picture.decoder && picture.decoder->ColorsChanged();
  picture.decoder.reset();
  picture.error = std::move(error);
  if (picture.rowsDone == 0) picture.surface.reset();
  heldBytes_ -= picture.heldBytes;
  picture.heldBytes = picture.surface ? SurfaceBytes(*picture.surface) : 0;
  heldBytes_ += picture.heldBytes;
  picture.state = DecodeState::Ready;
  decoded_.notify_all();
}

// Lets go of a picture's pixels and of a decode part of the way; it is decoded again when needed.
void PictureCache::Release(Picture& picture) {
  picture.fileBytes = std::string();
  heldBytes_ -= picture.heldBytes;
  picture.heldBytes = 0;
  picture.surface.reset();
  picture.decoder.reset();
  picture.rowsDone = 0;
  picture.error.clear();
  picture.state = DecodeState::Queued;
}

void PictureCache::Work() {
#ifdef __linux__
  // Decoding ahead yields to the game thread where they share a core: a frame never waits for a
  // picture it does not draw. (Linux gives each thread a niceness of its own.)
  setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (queue_.empty()) {
      wake_.wait(lock);
      continue;
    }
    std::shared_ptr<Picture> picture = std::move(queue_.front());
    queue_.pop_front();
    // Only the first picture queued wakes a worker, which wakes the next for what is left: the
    // game thread then signals once for a city's worth of tiles, not once a tile.
    if (!queue_.empty()) wake_.notify_one();
    if (picture->state != DecodeState::Queued || picture->wanted) continue;
    // Without room in the budget a picture waits to be drawn: the game thread then makes room by
    // letting go of others first, which a worker cannot know how to do.
    if (!picture->decoder && heldBytes_ + ExpectedBytes(picture->header) > budgetBytes_) continue;
    Decode(*picture, static_cast<int>(picture->header.height), true, lock);
  }
  lock.unlock();
  // SDL keeps the error text of each thread it has seen; a thread it did not start must free it.
  SDL_TLSCleanup();
}

std::shared_ptr<Picture> PictureCache::Find(std::string_view gameName) {
  std::string name(gameName);
  auto known = byName_.find(name);
  if (known != byName_.end()) return known->second;

  std::shared_ptr<Picture> found;
  std::string error;
  bool wake = false;
  ResolvedName resolved;
  int opened = OpenGameName(root_, gameName, O_RDONLY | O_NONBLOCK, resolved);
  if (resolved.status == FileStatus::OutsideFolder) {
    error = resolved.link + " is a link that leads outside the game folder; taken as missing";
  } else if (resolved.status != FileStatus::Ok) {
    error = "file not found";
  } else if (int fd = opened; fd < 0) {
    error = fd == -EXDEV
                ? resolved.relative + " is a link that leads outside the game folder; taken as missing"
            : fd == -ENOENT ? "file not found"
                            : "cannot be read";
  } else {
    // One open for the checks and both reads.
    struct stat st {};
    bool stated = ::fstat(fd, &st) == 0;
    auto size = static_cast<std::size_t>(st.st_size);
    std::string bytes;
    std::string tail;
    if (!stated) {
      error = "cannot be read";
    } else if (S_ISDIR(st.st_mode)) {
      error = "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
      // A named pipe or a device: reading it could wait for ever for a writer.
      error = "is not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxPictureFileBytes) {
      error = "is over 64 MB, far more than any picture, and is not read";
    } else if (!ReadAt(fd, 0, std::min(size, kHeaderSearchBytes), bytes) ||
               (bytes.size() < size && !ReadAt(fd, size - std::min(size, kTailBytes), kTailBytes, tail))) {
      error = "cannot be read";
    }
    ::close(fd);
    if (error.empty()) {
      // A short file is whole in its head; else its tail follows (overlapping the head or not).
      std::string joined;
      std::string_view ends = bytes;
      if (bytes.size() < size) {
        joined = bytes + tail;
        ends = joined;
      }
      std::optional<PictureHeader> header;
      if (LooksLikeWholePicture(ends, error) && (header = ReadPictureHeader(bytes, error))) {
        std::lock_guard<std::mutex> lock(mutex_);
        found = Entry(resolved.relative);
        found->header = *header;
        if (found->firstName.empty()) found->firstName = name;
        found->ahead = false;
        // A small file read whole is kept for its first decode, which then reads nothing again.
        bool undecoded = found->state == DecodeState::Queued && !found->decoder && !found->surface;
        if (undecoded && bytes.size() == size && size <= kKeptFileBytes) found->fileBytes = std::move(bytes);
        // Without decoding ahead a picture is decoded when first drawn, so that one loaded and
        // never shown (a rain sheet on a dry journey) never takes memory.
        if (decodeAhead_ && found->state == DecodeState::Queued) wake = Enqueue(found);
      }
    }
  }
  if (!found) PrintWarning(name + ": " + error);
  byName_.emplace(std::move(name), found);
  if (wake) wake_.notify_one();
  return found;
}

void PictureCache::Preload(std::string_view gameName) {
  if (!decodeAhead_ || workers_.empty()) return;
  bool known = byName_.count(std::string(gameName)) != 0;
  if (known) return;
  std::shared_ptr<Picture> picture = Find(gameName);
  if (!picture) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Not asked for yet: decoded after what the game has asked for, and only while the budget has room.
  picture->ahead = true;
  if (!queue_.empty() && queue_.front() == picture) {
    queue_.pop_front();
    queue_.push_back(picture);
  }
}

std::shared_ptr<Surface> PictureCache::Acquire(Picture& picture, int rows, bool opaque) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::shared_ptr<Surface> surface = DecodeRows(picture, rows, opaque, lock);
  if (!surface && !picture.warned) {
    picture.warned = true;
    PrintWarning(picture.firstName + ": " + picture.error);
  }
  return surface;
}

bool PictureCache::DecodeNow(Picture& picture, int rows, bool opaque) {
  std::unique_lock<std::mutex> lock(mutex_);
  return DecodeRows(picture, rows, opaque, lock) != nullptr;
}

// Acquire without its warning: the rows decoded (or waited for), the picture marked as drawn now,
// the budget kept.
std::shared_ptr<Surface> PictureCache::DecodeRows(Picture& picture, int rows, bool opaque,
                                                  std::unique_lock<std::mutex>& lock) {
  picture.lastUse = ++useClock_;
  picture.ahead = false;
  rows = std::clamp(rows, 1, static_cast<int>(picture.header.height));
  if (opaque && !picture.keepStraight) {
    // Drawn opaque for the first time: the straight colours that premultiplying changed are
    // needed, and come from a decode again (blends alone never need them).
    picture.keepStraight = true;
    picture.wanted = true;
    decoded_.wait(lock, [&picture] { return picture.state != DecodeState::Decoding; });
    bool partAlpha = picture.surface && picture.surface->alpha && picture.surface->straight.empty();
    if (partAlpha && (picture.state != DecodeState::Ready || picture.colorsChanged)) Release(picture);
  }
  while (picture.state != DecodeState::Ready && picture.rowsDone < rows) {
    if (picture.state == DecodeState::Decoding) {
      picture.wanted = true;
      decoded_.wait(lock);
      continue;
    }
    // Room is made first, so that the new picture and those held stay within the budget together.
    if (!picture.decoder) Trim(picture, ExpectedBytes(picture.header) * (picture.keepStraight ? 2 : 1));
    Decode(picture, rows, false, lock);
  }
  picture.wanted = false;
  // The rest of a sheet decoded part of the way is left to a worker when decoding ahead, before
  // what is queued: the sheet's next frames are the next draws. Else the draws that read further
  // rows decode them.
  if (decodeAhead_ && picture.state == DecodeState::Queued && picture.decoder && !workers_.empty() &&
      Enqueue(byFile_.at(picture.relative)))
    wake_.notify_one();
  std::shared_ptr<Surface> surface = picture.rowsDone >= rows ? picture.surface : nullptr;
  Trim(picture, 0);
  return surface;
}

void PictureCache::DecodeWithin(Picture& picture, int rows, bool opaque, int frames) {
  std::erase_if(plans_, [&picture](const Plan& plan) { return plan.picture.get() == &picture; });
  std::unique_lock<std::mutex> lock(mutex_);
  if (frames <= 0) {
    DecodeRows(picture, rows, opaque, lock);
    return;
  }
  if (picture.state == DecodeState::Ready) return;
  std::shared_ptr<Picture> shared = byFile_.at(picture.relative);
  rows = std::clamp(rows, 1, static_cast<int>(picture.header.height));
  int from = picture.surface ? std::min(picture.rowsDone, rows) : 0;
  plans_.push_back(Plan{shared, from, rows, opaque, frames});
  if (decodeAhead_ && !workers_.empty() && picture.state == DecodeState::Queued) {
    std::erase_if(queue_,
                  [&picture](const std::shared_ptr<Picture>& queued) { return queued.get() == &picture; });
    bool wake = Enqueue(std::move(shared));
    lock.unlock();
    if (wake) wake_.notify_one();
  }
}

void PictureCache::DecodeDue() {
  for (std::size_t i = 0; i < plans_.size();) {
    Plan& plan = plans_[i];
    plan.calls += 1;
    // The frame that made the plan is left alone: it draws what it needs first.
    if (plan.calls == 0) {
      ++i;
      continue;
    }
    // An even share of the rows missing at the start a call, rounded up: every row after the last.
    std::int64_t missing = plan.rows - plan.from;
    int due = plan.from + static_cast<int>((missing * plan.calls + plan.frames - 1) / plan.frames);
    Picture& picture = *plan.picture;
    std::unique_lock<std::mutex> lock(mutex_);
    bool behind = picture.state != DecodeState::Ready && (!picture.surface || picture.rowsDone < due);
    if (behind) DecodeRows(picture, due, plan.opaque, lock);
    bool over = picture.state == DecodeState::Ready || (picture.surface && picture.rowsDone >= plan.rows) ||
                plan.calls >= plan.frames;
    lock.unlock();
    if (over) {
      plans_.erase(plans_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

bool PictureCache::Forget(std::string_view gameName) {
  auto known = byName_.find(std::string(gameName));
  if (known == byName_.end() || !known->second) return false;
  Picture& picture = *known->second;
  std::erase_if(plans_, [&picture](const Plan& plan) { return plan.picture.get() == &picture; });
  std::unique_lock<std::mutex> lock(mutex_);
  // A worker decoding it is let finish first: its decoder is in use until then.
  picture.wanted = true;
  decoded_.wait(lock, [&picture] { return picture.state != DecodeState::Decoding; });
  picture.wanted = false;
  // Nor is it decoded again ahead of its next draw.
  std::erase_if(queue_,
                [&picture](const std::shared_ptr<Picture>& queued) { return queued.get() == &picture; });
  Release(picture);
  return true;
}

void PictureCache::Size(const Picture& picture, int& width, int& height) const {
  width = static_cast<int>(picture.header.width);
  height = static_cast<int>(picture.header.height);
}

// Lets go of the pictures drawn least recently until the budget holds, never the one just drawn
// nor one a worker is decoding. A picture let go is decoded again, on the game thread, when it is
// next drawn.
void PictureCache::Trim(const Picture& keep, std::size_t room) {
  while (heldBytes_ + std::min(room, budgetBytes_) > budgetBytes_) {
    Picture* oldest = nullptr;
    for (auto& [relative, picture] : byFile_) {
      if (picture.get() == &keep || picture->state == DecodeState::Decoding || !picture->surface) continue;
      if (!oldest || picture->lastUse < oldest->lastUse) oldest = picture.get();
    }
    if (!oldest) return;
    Release(*oldest);
  }
}

std::size_t PictureCache::HeldBytes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return heldBytes_;
}

int PictureCache::RowsDecoded(Picture& picture) {
  std::lock_guard<std::mutex> lock(mutex_);
  return picture.surface ? picture.rowsDone : 0;
}

}  // namespace tsumiki::kit
