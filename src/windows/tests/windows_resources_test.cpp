// Reads the compiled resource file of the Windows executable and checks its
// identity field by field: icon group 32512, version block, manifest.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "context/default_window_icon.h"

namespace {

// Standard Windows resource type ordinals as they appear in a .res entry header; 1033 is the en-US
// language id.
constexpr std::uint16_t rt_icon = 3;
constexpr std::uint16_t rt_group_icon = 14;
constexpr std::uint16_t rt_version = 16;
constexpr std::uint16_t rt_manifest = 24;
constexpr std::uint16_t english_united_states = 1033;

using Bytes = std::vector<std::uint8_t>;

// Returns an empty vector when the file can't be opened, which SetUp's non-empty assertion turns
// into a failure.
Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian reads that throw rather than read past the end; u32 inherits the check through its
// two u16 reads.
std::uint16_t u16(const Bytes& b, std::size_t at) {
  if (at + 2 > b.size()) throw std::out_of_range("read past the end");
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t u32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
// Rounds up to a multiple of four: align4(13) is 16, align4(12) stays 12.
std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

// A resource's type or name: an ordinal, or a text (kept as ASCII here).
struct Id {
  std::optional<std::uint16_t> ordinal;
  std::string text;
};
// An 0xffff marker means a 16-bit ordinal follows, 4 bytes in all; otherwise the field is a
// NUL-terminated UTF-16 string of which only each unit's low byte is kept. Either way at ends just
// past the field.
Id read_id(const Bytes& b, std::size_t& at) {
  Id id;
  if (u16(b, at) == 0xffff) {
    id.ordinal = u16(b, at + 2);
    at += 4;
    return id;
  }
  for (std::uint16_t c; (c = u16(b, at)) != 0; at += 2) id.text += static_cast<char>(c);
  at += 2;
  return id;
}

struct Resource {
  std::uint16_t type;
  std::uint16_t name;
  std::uint16_t language;
  Bytes data;
};

// Every resource of a .res file, in file order, skipping the empty entry
// that opens the file. Types and names here are all ordinals.
std::vector<Resource> read_resources(const Bytes& file) {
  std::vector<Resource> out;
  std::size_t at = 0;
  while (at < file.size()) {
    const std::uint32_t data_size = u32(file, at);
    const std::uint32_t header_size = u32(file, at + 4);
    std::size_t field = at + 8;
    const Id type = read_id(file, field);
    const Id name = read_id(file, field);
    field = align4(field);
    // After the ids and the padding come a 4-byte data version and 2-byte memory flags, so the
    // language sits at field + 6; the data itself starts header_size bytes after the entry's
    // start.
    const std::uint16_t language = u16(file, field + 6);
    const std::size_t data_at = at + header_size;
    if (data_at + data_size > file.size()) throw std::out_of_range("resource data past the end");
    // An optional compared with 0 is also unequal when the type is a name, so only an entry with
    // ordinal type 0 and no data is dropped.
    if (type.ordinal != 0u || data_size != 0) {
      // Named resources are still kept, with 0 as their type or name, but the test fails.
      EXPECT_TRUE(type.ordinal && name.ordinal) << "named resource " << type.text << "/" << name.text;
      out.push_back(Resource{type.ordinal.value_or(0), name.ordinal.value_or(0), language,
                             Bytes(file.begin() + static_cast<std::ptrdiff_t>(data_at),
                                   file.begin() + static_cast<std::ptrdiff_t>(data_at + data_size))});
    }
    // The next entry starts on the four-byte boundary after this one's data.
    at = align4(data_at + data_size);
  }
  return out;
}

// One node of a version block: its key, its value's bytes and its children.
struct VersionNode {
  std::string key;
  std::uint16_t type = 0;  // 1 for text values
  Bytes value;
  std::vector<VersionNode> children;
};

// length is the node's size in bytes, children included. The key is a NUL-terminated UTF-16 string
// padded to four bytes, then comes the value, then the children, each aligned to four bytes and
// read recursively until length is used up.
VersionNode read_version_node(const Bytes& b, std::size_t at) {
  VersionNode node;
  const std::size_t length = u16(b, at);
  const std::size_t value_length = u16(b, at + 2);
  node.type = u16(b, at + 4);
  std::size_t field = at + 6;
  for (std::uint16_t c; (c = u16(b, field)) != 0; field += 2) node.key += static_cast<char>(c);
  field = align4(field + 2);
  // Text values count UTF-16 units, binary ones bytes.
  const std::size_t value_bytes = node.type == 1 ? value_length * 2 : value_length;
  if (field + value_bytes > b.size()) throw std::out_of_range("version value past the end");
  node.value.assign(b.begin() + static_cast<std::ptrdiff_t>(field),
                    b.begin() + static_cast<std::ptrdiff_t>(field + value_bytes));
  std::size_t child = align4(field + value_bytes);
  while (child < at + length) {
    node.children.push_back(read_version_node(b, child));
    // Steps by the child's own length, so grandchildren are skipped here and read by the recursive
    // call instead.
    child = align4(child + u16(b, child));
  }
  return node;
}

// A text value without its terminating NUL.
std::string text_value(const VersionNode& node) {
  std::string text;
  // Takes each 16-bit unit's low byte. "0.1.0" has a value length of 6 with its terminator, so 12
  // bytes, giving five characters once the NUL is dropped.
  for (std::size_t i = 0; i + 1 < node.value.size(); i += 2) text += static_cast<char>(u16(node.value, i));
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

class WindowsResources : public testing::Test {
 protected:
  void SetUp() override {
    // SORBENTA_RESOURCES_RES is a path supplied by the build; an empty one means no .res file was
    // produced.
    if (std::string(SORBENTA_RESOURCES_RES).empty()) GTEST_SKIP() << "no MinGW-w64 resource compiler in this build";
    const Bytes file = read_file(SORBENTA_RESOURCES_RES);
    ASSERT_FALSE(file.empty());
    resources = read_resources(file);
  }
  // Returns the first match in file order, or nullptr when none matches.
  const Resource* find(std::uint16_t type, std::uint16_t name) const {
    for (const Resource& r : resources)
      if (r.type == type && r.name == name) return &r;
    return nullptr;
  }
  std::vector<Resource> resources;
};

TEST_F(WindowsResources, HoldsOnlyTheIconGroupItsImagesTheVersionAndTheManifestAllInLanguage1033) {
  std::map<std::uint16_t, int> per_type;
  for (const Resource& r : resources) {
    ++per_type[r.type];
    EXPECT_EQ(r.language, english_united_states) << "type " << r.type << " name " << r.name;
  }
  // Comparing whole maps fails on any extra resource type as well as on a wrong count.
  EXPECT_EQ(per_type, (std::map<std::uint16_t, int>{{rt_icon, 4}, {rt_group_icon, 1}, {rt_version, 1}, {rt_manifest, 1}}));
  EXPECT_NE(find(rt_group_icon, 32512), nullptr);
  EXPECT_NE(find(rt_version, 1), nullptr);
  EXPECT_NE(find(rt_manifest, 1), nullptr);
}

TEST_F(WindowsResources, IconGroupHolds16_32_128AsBitmapsWithAlphaAnd256AsRgbaPng) {
  const Resource* group = find(rt_group_icon, 32512);
  ASSERT_NE(group, nullptr);
  const Bytes& g = group->data;
  EXPECT_EQ(u16(g, 0), 0);  // reserved
  EXPECT_EQ(u16(g, 2), 1);  // icons
  ASSERT_EQ(u16(g, 4), 4);
  // A 6-byte group header, then one 14-byte entry per image: width, height, colour count,
  // reserved, planes, bit count, a 32-bit byte size at +8 and the image's name at +12.
  ASSERT_EQ(g.size(), 6u + 4 * 14);
  const std::uint32_t sizes[] = {16, 32, 128, 256};
  for (int i = 0; i < 4; ++i) {
    const std::size_t entry = 6 + 14 * static_cast<std::size_t>(i);
    const std::uint32_t n = sizes[i];
    SCOPED_TRACE("image " + std::to_string(n));
    EXPECT_EQ(g[entry], n % 256);      // width, 0 for 256
    EXPECT_EQ(g[entry + 1], n % 256);  // height
    EXPECT_EQ(g[entry + 2], 0);        // no palette
    EXPECT_EQ(u16(g, entry + 4), 1);   // planes
    EXPECT_EQ(u16(g, entry + 6), 32);  // bits per pixel
    // The group entry names its image by the ordinal at +12, which must match an icon resource's
    // name.
    const Resource* image = find(rt_icon, u16(g, entry + 12));
    ASSERT_NE(image, nullptr);
    const Bytes& d = image->data;
    // The group's byte count must equal the size of the image resource it names.
    EXPECT_EQ(u32(g, entry + 8), d.size());
    if (n == 256) {
      const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
      // 33 bytes cover the 8-byte signature, IHDR's length and type (8), its 13 data bytes and its
      // CRC (4).
      ASSERT_GE(d.size(), 33u);
      EXPECT_EQ(Bytes(d.begin(), d.begin() + 8), signature);
      EXPECT_EQ(std::string(d.begin() + 12, d.begin() + 16), "IHDR");
      // PNG stores width and height big-endian.
      EXPECT_EQ(d[16] << 24 | d[17] << 16 | d[18] << 8 | d[19], 256);
      EXPECT_EQ(d[20] << 24 | d[21] << 16 | d[22] << 8 | d[23], 256);
      EXPECT_EQ(d[24], 8);  // bits a channel
      EXPECT_EQ(d[25], 6);  // RGBA
      continue;
    }
    EXPECT_EQ(u32(d, 0), 40u);     // BITMAPINFOHEADER
    EXPECT_EQ(u32(d, 4), n);
    EXPECT_EQ(u32(d, 8), 2 * n);   // colour and mask rows
    EXPECT_EQ(u16(d, 12), 1);
    EXPECT_EQ(u16(d, 14), 32);
    EXPECT_EQ(u32(d, 16), 0u);     // uncompressed
    // For n = 128 the stride is 16 and the data 40 + 65536 + 2048 = 67624 bytes; for n = 16 it is
    // 40 + 1024 + 64 = 1128.
    const std::size_t mask_stride = (n + 31) / 32 * 4;
    ASSERT_EQ(d.size(), 40 + n * n * 4 + mask_stride * n);
    // The mask is set exactly where the pixel is fully transparent.
    for (std::uint32_t row = 0; row < n; ++row)
      for (std::uint32_t x = 0; x < n; ++x) {
        const bool transparent = d[40 + (row * n + x) * 4 + 3] == 0;
        // Mask bits are read most significant first, the order icon_bitmap writes them in.
        const bool masked = d[40 + n * n * 4 + row * mask_stride + x / 8] & (0x80 >> (x % 8));
        ASSERT_EQ(transparent, masked) << "row " << row << " x " << x;
      }
  }
}

TEST_F(WindowsResources, SmallIconTurnedToTopDownRgbaIsTheDefaultWindowIcon) {
  const Resource* group = find(rt_group_icon, 32512);
  ASSERT_NE(group, nullptr);
  // The first group entry, the 16-pixel image, found through its name at offset 6 + 12.
  const Resource* image = find(rt_icon, u16(group->data, 6 + 12));
  ASSERT_NE(image, nullptr);
  // Header plus 16 × 16 × 4 colour bytes; the mask that follows isn't needed here.
  ASSERT_GE(image->data.size(), 40u + 1024);
  Bytes rgba;
  // The bitmap stores rows bottom to top, so reading from row 15 down restores top-down order, and
  // each BGRA pixel is reordered to RGBA.
  for (int row = 15; row >= 0; --row)
    for (int x = 0; x < 16; ++x) {
      const std::uint8_t* bgra = &image->data[40 + static_cast<std::size_t>(row * 16 + x) * 4];
      rgba.insert(rgba.end(), {bgra[2], bgra[1], bgra[0], bgra[3]});
    }
  EXPECT_EQ(rgba, Bytes(context::default_window_icon_pixels.begin(), context::default_window_icon_pixels.end()));
}

TEST_F(WindowsResources, VersionBlockCarriesVersion0_1_0_0AndExactlyFiveStrings) {
  const Resource* version = find(rt_version, 1);
  ASSERT_NE(version, nullptr);
  const VersionNode root = read_version_node(version->data, 0);
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  // 52 bytes is the fixed file info block of thirteen 32-bit fields.
  ASSERT_EQ(root.value.size(), 52u);
  const Bytes& f = root.value;
  EXPECT_EQ(u32(f, 0), 0xfeef04bdu);   // signature
  // Each version is two 32-bit halves holding 16-bit parts, most significant first: 0x00000001 in
  // the high half reads as 0.1.
  EXPECT_EQ(u32(f, 8), 0x00000001u);   // file version 0.1 ...
  EXPECT_EQ(u32(f, 12), 0x00000000u);  // ... .0.0
  EXPECT_EQ(u32(f, 16), 0x00000001u);  // product version 0.1 ...
  EXPECT_EQ(u32(f, 20), 0x00000000u);  // ... .0.0
  EXPECT_EQ(u32(f, 24), 0x3fu);        // flags mask
  EXPECT_EQ(u32(f, 28), 0u);           // flags
  EXPECT_EQ(u32(f, 32), 0x40004u);     // Windows NT, 32-bit Windows API
  EXPECT_EQ(u32(f, 36), 1u);           // application
  EXPECT_EQ(u32(f, 40), 0u);           // no subtype

  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& strings = root.children[0];
  EXPECT_EQ(strings.key, "StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  const VersionNode& table = strings.children[0];
  // Language 0000 with code page 04b0 (1200, UTF-16); the Translation value below holds the same
  // two 16-bit numbers little-endian.
  EXPECT_EQ(table.key, "000004b0");
  std::vector<std::pair<std::string, std::string>> values;
  for (const VersionNode& value : table.children) {
    // Every string value must be typed as text, so that text_value's UTF-16 reading applies.
    EXPECT_EQ(value.type, 1) << value.key;
    values.emplace_back(value.key, text_value(value));
  }
  EXPECT_EQ(values, (std::vector<std::pair<std::string, std::string>>{{"CompanyName", "morvane"},
                                                                      {"FileDescription", "Sorbenta"},
                                                                      {"FileVersion", "0.1.0"},
                                                                      {"ProductName", "Sorbenta"},
                                                                      {"ProductVersion", "0.1.0"}}));

  const VersionNode& variables = root.children[1];
  EXPECT_EQ(variables.key, "VarFileInfo");
  ASSERT_EQ(variables.children.size(), 1u);
  EXPECT_EQ(variables.children[0].key, "Translation");
  EXPECT_EQ(variables.children[0].value, (Bytes{0x00, 0x00, 0xb0, 0x04}));
}

TEST_F(WindowsResources, ManifestOnlyDependsOnCommonControls6) {
  const Resource* manifest = find(rt_manifest, 1);
  ASSERT_NE(manifest, nullptr);
  const std::string text(manifest->data.begin(), manifest->data.end());
  const Bytes source = read_file(SORBENTA_MANIFEST_FILE);
  // The resource must carry the manifest file byte for byte.
  EXPECT_EQ(text, std::string(source.begin(), source.end()));

  // The elements, in order: nothing but the one dependency.
  std::vector<std::string> elements;
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    // A tag's name runs from after '<' to the first space, '/' or '>', so "<?xml version" gives
    // "?xml". Closing tags are skipped, which leaves a self-closing element listed once.
    const std::size_t end = text.find_first_of(" />", at + 1);
    if (text[at + 1] != '/') elements.push_back(text.substr(at + 1, end - at - 1));
  }
  EXPECT_EQ(elements, (std::vector<std::string>{"?xml", "assembly", "dependency", "dependentAssembly",
                                                "assemblyIdentity"}));
  EXPECT_NE(text.find("manifestVersion=\"1.0\""), std::string::npos);
  // Attributes are searched from the identity element onward, so matches earlier in the text don't
  // count.
  const std::size_t identity = text.find("<assemblyIdentity");
  for (const char* attribute : {"type=\"win32\"", "name=\"Microsoft.Windows.Common-Controls\"",
                                "version=\"6.0.0.0\"", "processorArchitecture=\"*\"",
                                "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\""})
    EXPECT_NE(text.find(attribute, identity), std::string::npos) << attribute;
}

}  // namespace
