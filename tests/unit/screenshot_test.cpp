// SPDX-License-Identifier: GPL-2.0-or-later
// The visual page as a PNG file: its bytes, read back with libpng, and the files written for it.
#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "graphics/palette.h"
#include "present/png_image.h"
#include "present/screenshot.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Every colour, in a pattern that tells the two pixels of a byte and neighbouring rows apart.
Page patterned_page() {
    // Neighbours in a row differ by 1, or by 2 where x / 7 steps: x = 6 gives 6, x = 7 gives 8.
    // One row down adds 3. Swapped pixels or shifted rows therefore show up as wrong colours.
    Page page;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            page.set(x, y, static_cast<std::uint8_t>((x + 3 * y + x / 7) % 16));
    return page;
}

// Big-endian, as PNG stores its numbers: the bytes 0, 0, 2, 128 make 640. Four bytes must be there
// from `at` on.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// The chunks of a PNG file in order, as (name, payload).
std::vector<std::pair<std::string, Bytes>> chunks_of(const Bytes& png) {
    std::vector<std::pair<std::string, Bytes>> chunks;
    // The first 8 bytes are the signature. Length, name and CRC take 4 bytes each, so a chunk
    // without payload, such as IEND, is exactly 12 bytes long and still passes the loop's
    // condition.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        chunks.emplace_back(
            std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8),
            Bytes(png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + length)));
        // The length counts the payload alone, so the other 12 bytes are added to reach the next
        // chunk.
        at += 12 + length;
    }
    return chunks;
}

TEST(Png, ChunksSayPaletteImageOf640By350WithThePixelShape) {
    const Bytes png = encode_png(patterned_page());
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    const auto chunks = chunks_of(png);
    ASSERT_GE(chunks.size(), 5u);
    EXPECT_EQ(chunks.front().first, "IHDR");
    EXPECT_EQ(chunks.back().first, "IEND");
    // emplace keeps the first chunk of a name. A name that is absent yields an empty payload
    // below, so the comparison fails instead of reading something that is not there.
    std::map<std::string, Bytes> by_name;
    for (const auto& [name, payload] : chunks)
        by_name.emplace(name, payload);

    // 640 x 350, 4 bits a pixel, palette colour, no interlacing.
    EXPECT_EQ(by_name["IHDR"], (Bytes{0, 0, 2, 128, 0, 0, 1, 94, 4, 3, 0, 0, 0}));
    // PLTE holds three bytes an entry, red, green, blue, in index order. The top byte of each argb
    // value is dropped.
    Bytes palette;
    for (const std::uint32_t argb : kEgaPalette)
        palette.insert(palette.end(),
                       {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb)});
    EXPECT_EQ(by_name["PLTE"], palette);
    // 48 pixels a unit across, 35 down, the unit unnamed: a pixel 48/35 = 1.37 times as tall as wide.
    EXPECT_EQ(by_name["pHYs"], (Bytes{0, 0, 0, 48, 0, 0, 0, 35, 0}));
}

// libpng does the decoding here, so the encoder is held against an independent reader and not
// against its own idea of the format.
TEST(Png, ReadsBackAsThePage) {
    const Page page = patterned_page();
    const Bytes png = encode_png(page);
    png_image image{};
    // libpng's simplified reader wants a zeroed structure with the version set before the first
    // call, or it refuses to start.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    ASSERT_EQ(image.width, static_cast<png_uint_32>(kPageWidth));
    ASSERT_EQ(image.height, static_cast<png_uint_32>(kPageHeight));
    // Beginning the read fills in the file's own format, so RGB is asked for afterwards. It must
    // also come before PNG_IMAGE_SIZE, which depends on it: 640 x 350 x 3 = 672000 bytes.
    image.format = PNG_FORMAT_RGB;
    Bytes rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    // Counting the wrong pixels gives one failure line in place of up to 224000.
    int wrong = 0;
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            const std::uint32_t want = kEgaPalette[page.get(x, y)];
            const std::size_t at = (static_cast<std::size_t>(y) * kPageWidth + x) * 3;
            if (rgb[at] != std::uint8_t(want >> 16) || rgb[at + 1] != std::uint8_t(want >> 8) ||
                rgb[at + 2] != std::uint8_t(want))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The picture Shift+Print Screen saves: 1280 x 960, square pixels, every page pixel two columns
// wide and two or three rows tall, in the page's order.
TEST(Png, EnlargedTo4By3EachPagePixelTwoWideAndTwoOrThreeTall) {
    const Page page = patterned_page();
    const Bytes png = encode_png(page, kSharedWidth, kSharedHeight);
    for (const auto& [name, payload] : chunks_of(png)) {
        if (name == "pHYs") {
            // One unit each way: the enlarged picture has square pixels, unlike the 48 to 35 of
            // the plain one.
            EXPECT_EQ(payload, (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0}));
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    ASSERT_EQ(image.width, 1280u);
    ASSERT_EQ(image.height, 960u);
    image.format = PNG_FORMAT_RGB;
    Bytes rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    std::vector<int> rows_of(kPageHeight);
    int wrong = 0;
    for (int y = 0; y < 960; ++y) {
        // The page row under the middle of picture row y, (y + 1/2) * 350 / 960 in whole numbers.
        // Rows 0, 1 and 2 give 0, rows 3 and 4 give 1, row 5 gives 2, and row 959 gives 349, the
        // last.
        const int py = (2 * y + 1) * kPageHeight / 1920;
        ++rows_of[static_cast<std::size_t>(py)];
        for (int x = 0; x < 1280; ++x) {
            const std::uint32_t want = kEgaPalette[page.get(x / 2, py)];
            const std::size_t at = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 3;
            if (rgb[at] != std::uint8_t(want >> 16) || rgb[at + 1] != std::uint8_t(want >> 8) ||
                rgb[at + 2] != std::uint8_t(want))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    // 960 rows over 350 is about 2.74, so some page rows get two and the others three. A minimum
    // of 0 would mean that a page row was lost.
    EXPECT_EQ(*std::min_element(rows_of.begin(), rows_of.end()), 2);
    EXPECT_EQ(*std::max_element(rows_of.begin(), rows_of.end()), 3);
}

// One pixel short in one direction is enough to be refused, and the refusal is an empty result,
// not a smaller picture.
TEST(Png, RefusesASizeSmallerThanThePage) {
    EXPECT_TRUE(encode_png(patterned_page(), 639, 350).empty());
    EXPECT_TRUE(encode_png(patterned_page(), 640, 349).empty());
}

// Gives each test an empty directory of its own, so the numbers already taken are just those the
// test put there.
class Screenshot : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zize-shot-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, hence the modifiable string, which
        // is copied to dir afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void put(const std::string& name, const std::string& content) const {
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // file is complete when put returns.
        std::ofstream(dir / name) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir))
            found.push_back(entry.path().filename().string());
        // A directory is listed in no particular order; sorting lets the tests compare whole
        // lists.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir;
    Page page = patterned_page();
};

// With 1 and 3 taken, the first save fills the gap at 2 and the second has to step over 3 to 4.
// The search is for a free number, not for one past the highest.
TEST_F(Screenshot, TakesTheFirstFreeNumberAndReplacesNothing) {
    put("zize-001.png", "mine");
    put("zize-003.png", "mine too");
    const Saved first = save_screenshot(page, dir.string());
    const Saved second = save_screenshot(page, dir.string());
    ASSERT_TRUE(first.ok()) << first.error;
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_EQ(first.name, (dir / "zize-002.png").string());
    EXPECT_EQ(second.name, (dir / "zize-004.png").string());
    EXPECT_EQ(read("zize-001.png"), "mine");
    EXPECT_EQ(read("zize-003.png"), "mine too");
    const Bytes png = encode_png(page);
    // The file holds exactly what encode_png returns for the page at its default size.
    EXPECT_EQ(read("zize-002.png"), std::string(png.begin(), png.end()));
    EXPECT_EQ(names(),
              (std::vector<std::string>{"zize-001.png", "zize-002.png", "zize-003.png", "zize-004.png"}));
}

TEST_F(Screenshot, ADirectoryThatIsNotThereGivesTheReasonAndNoFile) {
    const Saved saved = save_screenshot(page, (dir / "gone").string());
    EXPECT_FALSE(saved.ok());
    // The reason names number 1: a missing directory ends the attempt there, without going on
    // through the other numbers.
    EXPECT_EQ(saved.error, "cannot save the screen as " + (dir / "gone" / "zize-001.png").string() + ": " +
                               std::strerror(ENOENT));
    EXPECT_TRUE(names().empty());
}

TEST_F(Screenshot, AWriteThatFailsLeavesNoFileBehind) {
    // Files may grow to 100 bytes only: the file is created, then writing it fails.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct sigaction ignore {};
    struct sigaction old_action {};
    // Passing the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets the
    // write fail with EFBIG, so this has to be in place before the limit drops.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_action);
    rlimit small = before;
    // The hard limit stays as it was, so the soft one can be raised again without privileges.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Saved saved = save_screenshot(page, dir.string());
    // Put back before any expectation runs, since the limit holds for the whole process, the
    // test's own output to a file included.
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &old_action, nullptr);

    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.error,
              "cannot save the screen as " + (dir / "zize-001.png").string() + ": " + std::strerror(EFBIG));
    // The file was created before the write failed, so an empty directory shows that the partial
    // file was removed.
    EXPECT_TRUE(names().empty());
}

TEST_F(Screenshot, EveryNumberTakenIsAnError) {
    char name[32];
    // 1 to 999 are all the numbers three digits can hold; empty files are enough to take them.
    for (int n = 1; n <= 999; ++n) {
        std::snprintf(name, sizeof name, "zize-%03d.png", n);
        put(name, "");
    }
    const Saved saved = save_screenshot(page, dir.string());
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.error.find("zize-999.png"), std::string::npos) << saved.error;
    // Still 999 files: no zize-1000.png was started and none was removed.
    EXPECT_EQ(names().size(), 999u);
}

} // namespace
} // namespace platform
