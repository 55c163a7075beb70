#include "engine/png_check.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/platform.hpp"

namespace eng {
namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
// A chunk: 4 bytes of length, 4 of type, the data, 4 of CRC.
constexpr std::size_t kChunkFrame = 12;
constexpr std::uint32_t kMaxChunkLength = 0x7fffffffu;  // the format's own limit
constexpr std::uint32_t kHeaderLength = 13;

std::uint32_t be32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

const std::array<std::uint32_t, 256>& crcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// The CRC the format keeps over a chunk's type and data.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xffffffffu;
  for (char ch : bytes) c = crcTable()[(c ^ static_cast<unsigned char>(ch)) & 0xffu] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Chunk {
  std::string_view type, data, whole;  // whole: length, type, data and CRC
};

// The chunk at `at`, or nothing (with why) when it is cut short or damaged.
std::optional<Chunk> chunkAt(std::string_view file, std::size_t at, std::string& problem) {
  if (file.size() - at < kChunkFrame) {
    problem = file.size() - at >= 8
                  ? "it is cut short inside its " + std::string(file.substr(at + 4, 4)) + " chunk"
                  : "it is cut short at byte " + std::to_string(file.size());
    return std::nullopt;
  }
  const std::uint32_t length = be32(file, at);
  const std::string_view type = file.substr(at + 4, 4);
  if (length > kMaxChunkLength || !isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) ||
      !isLetter(type[3])) {
    problem = "its chunk at byte " + std::to_string(at) + " is damaged";
    return std::nullopt;
  }
  if (file.size() - at - kChunkFrame < length) {
    problem = "it is cut short inside its " + std::string(type) + " chunk";
    return std::nullopt;
  }
  if (crc32(file.substr(at + 4, 4 + length)) != be32(file, at + 8 + length)) {
    problem = "its " + std::string(type) + " chunk is damaged (CRC mismatch)";
    return std::nullopt;
  }
  return Chunk{type, file.substr(at + 8, length), file.substr(at, kChunkFrame + length)};
}

struct Header {
  std::uint32_t width = 0, height = 0;
  unsigned depth = 0, colour = 0;
};

bool legalDepth(unsigned colour, unsigned depth) {
  switch (colour) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

std::optional<Header> readHeader(const Chunk& c, std::string& problem) {
  if (c.type != "IHDR" || c.data.size() != kHeaderLength) {
    problem = "it does not start with a PNG header chunk";
    return std::nullopt;
  }
  Header h{be32(c.data, 0), be32(c.data, 4), static_cast<unsigned char>(c.data[8]),
           static_cast<unsigned char>(c.data[9])};
  const auto compression = static_cast<unsigned char>(c.data[10]);
  const auto filter = static_cast<unsigned char>(c.data[11]);
  const auto interlace = static_cast<unsigned char>(c.data[12]);
  if (h.width == 0 || h.height == 0 || !legalDepth(h.colour, h.depth) || compression != 0 ||
      filter != 0 || interlace > 1) {
    problem = "its header holds values PNG does not allow";
    return std::nullopt;
  }
  if (h.width > kMaxPictureSide || h.height > kMaxPictureSide ||
      static_cast<std::uint64_t>(h.width) * h.height > kMaxPicturePixels) {
    const std::string side = std::to_string(kMaxPictureSide);
    problem = "it declares " + std::to_string(h.width) + "x" + std::to_string(h.height) +
              " pixels, more than a picture may have (at most " + side + "x" + side + ", and " +
              std::to_string(kMaxPicturePixels) + " pixels in all)";
    return std::nullopt;
  }
  return h;
}

// The transparency chunk's length the colour type allows (palette: up to one byte an
// entry); the decoder only warns about others, so they are refused here.
bool legalTransparency(const Header& h, std::size_t length, std::size_t paletteEntries) {
  switch (h.colour) {
    case 0:
      return length == 2;
    case 2:
      return length == 6;
    case 3:
      return length >= 1 && length <= paletteEntries;
    default:
      return false;
  }
}

bool legalPalette(const Header& h, std::size_t length) {
  if (length == 0 || length % 3 != 0 || h.colour == 0 || h.colour == 4) return false;
  const std::size_t entries = length / 3;
  const std::size_t most = h.colour == 3 ? (std::size_t{1} << h.depth) : 256;
  return entries <= most;
}

// Walks the chunks after the header in their required order, keeping the ones the
// decoder needs for the pixels.
bool collectChunks(std::string_view file, std::size_t at, const Header& h, std::string& out,
                   std::string& problem) {
  std::size_t paletteEntries = 0;
  bool transparency = false, data = false, dataEnded = false;
  const auto refuse = [&](const std::string& why) {
    problem = why;
    return false;
  };
  while (true) {
    const std::optional<Chunk> c = chunkAt(file, at, problem);
    if (!c) return false;
    at += c->whole.size();
    const bool isData = c->type == "IDAT";
    if (data && !isData) dataEnded = true;
    if (c->type == "IEND") {
      if (!data) return refuse("it holds no image data");
      if (!c->data.empty()) return refuse("its end chunk is damaged");
      out += c->whole;
      return true;  // bytes after the end chunk are not part of the picture
    }
    if (isData) {
      if (dataEnded) return refuse("its image data is split by other chunks");
      if (h.colour == 3 && paletteEntries == 0) return refuse("it has no palette");
      data = true;
      out += c->whole;
    } else if (c->type == "PLTE") {
      if (paletteEntries != 0 || transparency || data || !legalPalette(h, c->data.size()))
        return refuse("its palette chunk is misplaced or damaged");
      paletteEntries = c->data.size() / 3;
      out += c->whole;
    } else if (c->type == "tRNS") {
      if (transparency || data || (h.colour == 3 && paletteEntries == 0) ||
          !legalTransparency(h, c->data.size(), paletteEntries))
        return refuse("its transparency chunk is misplaced or damaged");
      transparency = true;
      out += c->whole;
    } else if (c->type == "IHDR" || (c->type[0] & 0x20) == 0) {
      return refuse("it holds a chunk " + std::string(c->type) + " that cannot be read");
    }
    // Any other chunk is ancillary: checked whole above, then left out.
  }
}

}  // namespace

std::optional<CheckedPng> checkPng(std::string_view file, std::string& problem) {
  if (!file.starts_with(kSignature)) {
    problem = file.size() < kSignature.size() && kSignature.starts_with(file)
                  ? "it is cut short at byte " + std::to_string(file.size())
                  : "it is not a PNG file";
    return std::nullopt;
  }
  if (file.size() > kMaxPictureFileBytes) {
    problem = "it is larger than the " + std::to_string(kMaxPictureFileBytes >> 20) +
              " MiB a picture file may be";
    return std::nullopt;
  }
  const std::optional<Chunk> first = chunkAt(file, kSignature.size(), problem);
  if (!first) return std::nullopt;
  const std::optional<Header> header = readHeader(*first, problem);
  if (!header) return std::nullopt;
  CheckedPng png{header->width, header->height, std::string(kSignature)};
  png.bytes += first->whole;
  if (!collectChunks(file, kSignature.size() + first->whole.size(), *header, png.bytes, problem))
    return std::nullopt;
  return png;
}

std::optional<CheckedPng> readCheckedPng(const std::string& path, std::string& problem) {
  std::error_code error;
  const std::filesystem::path file = platform::pathFromUtf8(path);
  // A device or a pipe under a picture's name could block or never end.
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::is_regular_file(status)) {
    problem =
        std::filesystem::exists(status) ? "it is not a regular file" : "there is no such file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "cannot open it";
    return std::nullopt;
  }
  // One byte over the limit is enough to tell a file that is too large.
  std::string bytes;
  std::array<char, 64 * 1024> block{};
  // Room for what will be read, so that the bytes are never copied as they grow.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (!error)
    bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxPictureFileBytes)) +
                  block.size());
  while (bytes.size() <= kMaxPictureFileBytes &&
         in.read(block.data(), static_cast<std::streamsize>(block.size())).gcount() > 0)
    bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    problem = "cannot read it";
    return std::nullopt;
  }
  return checkPng(bytes, problem);
}

}  // namespace eng
