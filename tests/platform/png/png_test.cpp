/*
 * Checks the PNG encoder and decoder against each other and against libspng, and feeds the decoder
 * damaged and foreign files. Images made in memory are encoded with a range of filters and
 * compression levels, and both readers must give back the same pixels. For bad input the tests
 * build files chunk by chunk, or cut and alter good ones; a refusal must return nothing and log
 * exactly one line. The byte offsets used for this rest on the PNG layout: an 8 byte signature,
 * then chunks with 12 bytes around their data.
 */
#include "platform/png/png.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <spng.h>

#include <fstream>
#include <random>
#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {

// Calls pixel(x, y) row by row from the top, left to right, and stores its four bytes as R, G, B,
// A. A generator with state, as in Noise, depends on that order.
Image MakeImage(int w, int h, auto pixel) {
  Image image{w, h, std::vector<uint8_t>(Image::ByteSize(w, h))};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::array<uint8_t, 4> p = pixel(x, y);
      std::copy(p.begin(), p.end(), image.rgba.begin() + (static_cast<size_t>(y) * w + x) * 4);
    }
  }
  return image;
}

// The seed fixes the picture, so a failure can be repeated. Without opaque the alpha is random
// too.
Image Noise(int w, int h, bool opaque, unsigned seed) {
  std::mt19937 rng(seed);
  return MakeImage(w, h, [&](int, int) {
    auto b = [&] { return static_cast<uint8_t>(rng() & 0xff); };
    return std::array<uint8_t, 4>{b(), b(), b(), opaque ? uint8_t{255} : b()};
  });
}

// The max(1, ...) keeps a picture one pixel wide or high from dividing by zero. At width 257 red
// goes from 0 to 256 * 255 / 256 = 255.
Image Gradient(int w, int h) {
  return MakeImage(w, h, [&](int x, int y) {
    return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 255 / std::max(1, w - 1)),
                                  static_cast<uint8_t>(y * 255 / std::max(1, h - 1)),
                                  static_cast<uint8_t>((x + y) & 0xff), 255};
  });
}

// Flat shapes with a soft edge and a translucent border: the kind of picture the game takes.
Image Drawn(int w, int h) {
  return MakeImage(w, h, [&](int x, int y) {
    const int dx = x - w / 2, dy = y - h / 2;
    // Distances are compared squared, which needs no root. In Drawn(300, 450) r is 100: a disc of
    // radius 100 with a ring 2 pixels wide around it.
    const int d2 = dx * dx + dy * dy, r = std::min(w, h) / 3;
    if (d2 < r * r) return std::array<uint8_t, 4>{240, 180, 150, 255};
    if (d2 < (r + 2) * (r + 2)) return std::array<uint8_t, 4>{60, 30, 20, 255};
    // The two leftmost columns and two top rows are half transparent, so the file must keep its
    // alpha channel even where dropping it is allowed.
    const uint8_t edge = (x < 2 || y < 2) ? 128 : 255;
    return std::array<uint8_t, 4>{200, 220, static_cast<uint8_t>(255 - y % 256), edge};
  });
}

// Decodes with libspng directly, so the round trip does not lean on our own reader.
struct Reference {
  spng_ihdr ihdr{};
  std::vector<uint8_t> rgba;
};
std::optional<Reference> ReferenceDecode(const std::vector<uint8_t>& png) {
  spng_ctx* ctx = spng_ctx_new(0);
  Reference ref;
  size_t size = 0;
  bool ok = spng_set_png_buffer(ctx, png.data(), png.size()) == 0 && spng_get_ihdr(ctx, &ref.ihdr) == 0 &&
            spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
  if (ok) {
    ref.rgba.resize(size);
    ok = spng_decode_image(ctx, ref.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
  }
  spng_ctx_free(ctx);
  if (!ok) return std::nullopt;
  return ref;
}

struct RoundTripCase {
  std::string name;
  Image image;
};

std::vector<RoundTripCase> RoundTripImages() {
  // PNG filters predict from the left and upper neighbours, so one pixel, one row and one column
  // test the cases where some of these are missing.
  return {
      {"OnePixelOpaque", MakeImage(1, 1,
                                   [](int, int) {
                                     return std::array<uint8_t, 4>{9, 8, 7, 255};
                                   })},
      {"OnePixelClear", MakeImage(1, 1,
                                  [](int, int) {
                                    return std::array<uint8_t, 4>{0, 0, 0, 0};
                                  })},
      {"OddWidthNoise", Noise(7, 5, false, 1)},
      {"OneRow", Noise(31, 1, false, 2)},
      {"OneColumn", Noise(1, 23, true, 3)},
      {"Gradient", Gradient(257, 65)},
      {"NoiseTranslucent", Noise(61, 47, false, 4)},
      {"NoiseOpaque", Noise(33, 29, true, 5)},
      {"Drawn", Drawn(101, 151)},
  };
}

struct Codec {
  std::string name;
  PngEncodeOptions options;
};

std::vector<Codec> Codecs() {
  std::vector<Codec> codecs = {{"Fast", EncodeOptionsFor(PngSpeed::Fast)},
                               {"Small", EncodeOptionsFor(PngSpeed::Small)}};
  // The order must be that of PngFilter's values, since f is cast to the enum and also picks the
  // name.
  const char* names[] = {"None", "Sub", "Up", "Average", "Paeth", "Adaptive"};
  for (int f = 0; f <= 5; ++f) {
    codecs.push_back({std::string(names[f]) + "KeepAlpha", {static_cast<PngFilter>(f), 3, false}});
  }
  codecs.push_back({"Stored", {PngFilter::Paeth, 0, true}});
  codecs.push_back({"Level12", {PngFilter::Sub, 12, true}});
  return codecs;
}

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Codec& c, std::ostream* os) { *os << c.name; }

class PngRoundTrip : public ::testing::TestWithParam<std::tuple<RoundTripCase, Codec>> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
  const auto& [c, codec] = GetParam();
  const std::optional<std::vector<uint8_t>> png = EncodePngWith(c.image, codec.options);
  ASSERT_TRUE(png.has_value());

  // Read by libspng as well: a mistake made alike in our encoder and decoder would cancel out in a
  // round trip of our own.
  const std::optional<Reference> ref = ReferenceDecode(*png);
  ASSERT_TRUE(ref.has_value()) << "libspng rejects the file";
  EXPECT_EQ(ref->ihdr.width, static_cast<uint32_t>(c.image.width));
  EXPECT_EQ(ref->ihdr.height, static_cast<uint32_t>(c.image.height));
  EXPECT_EQ(ref->rgba, c.image.rgba);

  const std::optional<Image> ours = DecodePng(*png);
  ASSERT_TRUE(ours.has_value());
  EXPECT_EQ(ours->width, c.image.width);
  EXPECT_EQ(ours->height, c.image.height);
  EXPECT_EQ(ours->rgba, c.image.rgba);
}

INSTANTIATE_TEST_SUITE_P(Images, PngRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(RoundTripImages()),
                                            ::testing::ValuesIn(Codecs())),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

TEST(PngEncode, OpaquePicturesAreWrittenWithoutAlphaOnlyWhenAllowed) {
  const Image opaque = Gradient(16, 16);
  Image translucent = opaque;
  // A row is 16 * 4 = 64 bytes, so 7 * 64 + 3 = 451 is an alpha byte in row 7. At 254 it is as
  // close to opaque as can be, and still the alpha channel must stay.
  translucent.rgba[7 * 4 * 16 + 3] = 254;  // one pixel in the middle of the picture

  auto colourType = [](const Image& image, bool drop) {
    const auto png = EncodePngWith(image, {PngFilter::Up, 1, drop});
    return ReferenceDecode(*png)->ihdr.color_type;
  };
  EXPECT_EQ(colourType(opaque, true), SPNG_COLOR_TYPE_TRUECOLOR);
  EXPECT_EQ(colourType(opaque, false), SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
  EXPECT_EQ(colourType(translucent, true), SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
}

TEST(PngEncode, EverySpeedCompressesADrawnPicture) {
  // A filter that fed the compressor the wrong bytes would still round-trip if undone the same way,
  // but would not compress; a drawn picture must shrink a lot.
  const Image image = Drawn(300, 450);
  for (PngSpeed speed : {PngSpeed::Fast, PngSpeed::Small}) {
    const auto png = EncodePng(image, speed);
    ASSERT_TRUE(png);
    EXPECT_LT(png->size(), image.rgba.size() / 20);
  }
}

TEST(PngEncode, RefusesMalformedImages) {
  struct Case {
    const char* name;
    Image image;
  };
  // A 2 by 2 image needs 16 bytes, so 15 and 17 are one off. The wide image has a buffer of the
  // right length, which leaves its side as the sole fault.
  const Case cases[] = {
      {"empty", Image{}},
      {"zero width", Image{0, 4, {}}},
      {"negative height", Image{4, -1, std::vector<uint8_t>(16)}},
      {"short buffer", Image{2, 2, std::vector<uint8_t>(15)}},
      {"long buffer", Image{2, 2, std::vector<uint8_t>(17)}},
      {"too wide", Image{kMaxPngSide + 1, 1, std::vector<uint8_t>(Image::ByteSize(kMaxPngSide + 1, 1))}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(EncodePng(c.image).has_value()) << c.name;
    EXPECT_EQ(log.Lines(), 1) << c.name;
  }
}

// ---- decoding ----

std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data) {
  // A PNG chunk is the length of its data, a four letter type, the data and a CRC. The length
  // leaves out the other 12 bytes, so an empty IEND has length 0 but takes 12 bytes.
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
  };
  u32(static_cast<uint32_t>(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers type and data but not the length, hence the skip of 4 bytes.
  u32(libdeflate_crc32(0, out.data() + 4, 4 + data.size()));
  return out;
}

// A file with a well-formed header of the given size and no pixels behind it.
std::vector<uint8_t> HeaderOnly(uint32_t w, uint32_t h, uint8_t depth = 8, uint8_t colourType = 6) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // IHDR holds 13 bytes: width and height with the high byte first, bit depth, colour type, and
  // zeros for compression, filter method and no interlacing. With the signature and 12 bytes of
  // framing that makes 8 + 25 = 33 bytes.
  std::vector<uint8_t> ihdr = {static_cast<uint8_t>(w >> 24),
                               static_cast<uint8_t>(w >> 16),
                               static_cast<uint8_t>(w >> 8),
                               static_cast<uint8_t>(w),
                               static_cast<uint8_t>(h >> 24),
                               static_cast<uint8_t>(h >> 16),
                               static_cast<uint8_t>(h >> 8),
                               static_cast<uint8_t>(h),
                               depth,
                               colourType,
                               0,
                               0,
                               0};
  const auto chunk = Chunk("IHDR", ihdr);
  png.insert(png.end(), chunk.begin(), chunk.end());
  return png;
}

// A whole file from unfiltered rows (each row's filter byte included in `rows`).
std::vector<uint8_t> HandMade(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType,
                              const std::vector<uint8_t>& rows) {
  std::vector<uint8_t> png = HeaderOnly(w, h, depth, colourType);
  libdeflate_compressor* c = libdeflate_alloc_compressor(6);
  // The bound is enough for any input of this length, so compression cannot run out of room; then
  // z is cut to the true size.
  std::vector<uint8_t> z(libdeflate_zlib_compress_bound(c, rows.size()));
  z.resize(libdeflate_zlib_compress(c, rows.data(), rows.size(), z.data(), z.size()));
  libdeflate_free_compressor(c);
  for (const auto& chunk : {Chunk("IDAT", z), Chunk("IEND", {})})
    png.insert(png.end(), chunk.begin(), chunk.end());
  return png;
}

TEST(PngDecode, EveryTruncationIsRefusedOrExact) {
  const Image image = Noise(9, 7, false, 11);
  const std::vector<uint8_t> png = *EncodePng(image);
  // Up to the end of the compressed pixels nothing may decode; past it the zlib checksum has already
  // vouched for the pixels, so a missing chunk CRC or IEND may be forgiven, but only with exact pixels.
  const size_t endOfPixels = png.size() - 12 - 4;
  for (size_t n = 0; n < png.size(); ++n) {
    LogCapture log;
    const std::optional<Image> decoded = DecodePng(std::span(png.data(), n));
    // endOfPixels leaves off the last 16 bytes: an empty IEND of 12 and, before it, the 4 byte CRC
    // of the last IDAT.
    if (n < endOfPixels) {
      EXPECT_FALSE(decoded.has_value()) << "cut at " << n;
      EXPECT_EQ(log.Lines(), 1) << "cut at " << n;
    } else if (decoded) {
      EXPECT_EQ(decoded->rgba, image.rgba) << "cut at " << n;
    }
  }
}

TEST(PngDecode, DamagedDataIsRefusedWithOneLine) {
  const std::vector<uint8_t> good = *EncodePng(Drawn(40, 30));
  std::mt19937 rng(7);
  std::vector<uint8_t> garbage(500);
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(rng());
  std::vector<uint8_t> badSignature = good;
  badSignature[1] = 'Q';
  std::vector<uint8_t> badPixelCrc = good;
  // Signature and IHDR take 33 bytes, the chunk's length and type 8 more, and 5 leads to its sixth
  // data byte, at offset 46.
  badPixelCrc[33 + 8 + 5] ^= 0x10;  // inside the first IDAT's data, so its CRC no longer matches
  std::vector<uint8_t> garbageAfterSignature(good.begin(), good.begin() + 8);
  garbageAfterSignature.insert(garbageAfterSignature.end(), garbage.begin(), garbage.end());

  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  // The header cases have correct CRCs, so the size or the lack of pixels must be what refuses
  // them. With both sides at kMaxPngSide neither is too long, so that case aims at the total.
  const Case cases[] = {
      {"empty", {}},
      {"garbage", garbage},
      {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
      {"bad signature", badSignature},
      {"garbage after signature", garbageAfterSignature},
      {"pixel chunk CRC", badPixelCrc},
      {"header without pixels", HeaderOnly(4, 4)},
      {"zero width", HeaderOnly(0, 4)},
      {"wider than allowed", HeaderOnly(kMaxPngSide + 1, 1)},
      {"more pixels than allowed", HeaderOnly(kMaxPngSide, kMaxPngSide)},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(DecodePng(c.data).has_value()) << c.name;
    EXPECT_EQ(log.Lines(), 1) << c.name;
  }
}

TEST(PngDecode, EveryFlippedByteIsRefusedOrDecodes) {
  // Not a fuzzer, but it walks every byte of a small file once, including the lengths and CRCs.
  const std::vector<uint8_t> good = *EncodePng(Noise(5, 4, false, 3));
  for (size_t i = 0; i < good.size(); ++i) {
    std::vector<uint8_t> bad = good;
    bad[i] ^= 0xa5;
    LogCapture log;
    const std::optional<Image> decoded = DecodePng(bad);
    // Either outcome is allowed, but a decoded picture's buffer must match its stated size, or
    // code that trusts the size would read past the end.
    if (decoded)
      EXPECT_EQ(decoded->rgba.size(), Image::ByteSize(decoded->width, decoded->height));
    else
      EXPECT_EQ(log.Lines(), 1);
  }
}

// Sprites come from other tools in other formats; all of them must arrive as RGBA8.
std::vector<uint8_t> EncodeWithSpng(const spng_ihdr& ihdr, const std::vector<uint8_t>& raw,
                                    const spng_plte* plte, const spng_trns* trns) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr header = ihdr;
  spng_set_ihdr(ctx, &header);
  if (plte) spng_set_plte(ctx, const_cast<spng_plte*>(plte));
  if (trns) spng_set_trns(ctx, const_cast<spng_trns*>(trns));
  // SPNG_FMT_PNG means raw is already in the format the header names, and SPNG_ENCODE_FINALIZE
  // also writes the closing IEND.
  int rc = spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  size_t size = 0;
  void* buffer = rc == 0 ? spng_get_png_buffer(ctx, &size, &rc) : nullptr;
  std::vector<uint8_t> out;
  if (buffer) out.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size);
  // The buffer belongs to the caller once fetched, so freeing the context would not release it. It
  // is null after a failure, which free accepts, and the empty result tells the test.
  free(buffer);
  spng_ctx_free(ctx);
  return out;
}

TEST(PngDecode, OtherFormatsArriveAsRgba8) {
  spng_ihdr grey{};
  grey.width = 2;
  grey.height = 1;
  grey.bit_depth = 8;
  grey.color_type = SPNG_COLOR_TYPE_GRAYSCALE;
  const auto greyPng = EncodeWithSpng(grey, {10, 200}, nullptr, nullptr);
  ASSERT_FALSE(greyPng.empty());
  const auto greyImage = DecodePng(greyPng);
  ASSERT_TRUE(greyImage);
  EXPECT_EQ(greyImage->rgba, (std::vector<uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));

  spng_ihdr indexed = grey;
  indexed.width = 3;
  indexed.color_type = SPNG_COLOR_TYPE_INDEXED;
  spng_plte plte{};
  plte.n_entries = 2;
  // The fourth field is 0 here, yet blue must come out opaque: palette colours in a file have no
  // alpha of their own. It comes from the tRNS chunk, and entries beyond its list count as 255.
  plte.entries[0] = {255, 0, 0, 0};
  plte.entries[1] = {0, 0, 255, 0};
  spng_trns trns{};
  trns.n_type3_entries = 1;
  trns.type3_alpha[0] = 64;  // the red entry is mostly transparent
  const auto indexedPng = EncodeWithSpng(indexed, {0, 1, 0}, &plte, &trns);
  ASSERT_FALSE(indexedPng.empty());
  const auto indexedImage = DecodePng(indexedPng);
  ASSERT_TRUE(indexedImage);
  EXPECT_EQ(indexedImage->rgba, (std::vector<uint8_t>{255, 0, 0, 64, 0, 0, 255, 255, 255, 0, 0, 64}));

  // 16 bits a channel, big-endian in the file: each channel keeps its high byte.
  const auto deepPng = HandMade(1, 1, 16, 6, {0, 0x12, 0x34, 0xab, 0xcd, 0xff, 0x00, 0x80, 0x00});
  const auto deepImage = DecodePng(deepPng);
  ASSERT_TRUE(deepImage);
  // The first 0 in the row is its filter byte; after it 0x1234 becomes 0x12 and 0xabcd becomes
  // 0xab.
  EXPECT_EQ(deepImage->rgba, (std::vector<uint8_t>{0x12, 0xab, 0xff, 0x80}));
}

class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the folders of different tests apart, and clearing first removes what
    // an aborted run left behind.
    dir_ = std::filesystem::temp_directory_path() /
           ("png_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = dir_ / name;
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned. Binary mode keeps newline bytes unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(PngFile, ReadsAGoodFile) {
  const Image image = Drawn(21, 13);
  const auto decoded = DecodePngFile(Write("3.png", *EncodePng(image)));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgba, image.rgba);
}

TEST_F(PngFile, MissingOrDamagedFilesAreNamedInOneLine) {
  std::vector<uint8_t> truncated = *EncodePng(Drawn(21, 13));
  truncated.resize(truncated.size() / 2);
  // Opening an empty file, or on some platforms even a folder, can succeed, so the failure may
  // show only on reading; still just one line, with the path in it, must come out.
  const std::filesystem::path paths[] = {
      dir_ / "missing.png",
      Write("empty.png", {}),
      Write("truncated.png", truncated),
      Write("text.png", {'h', 'e', 'l', 'l', 'o'}),
      dir_,  // a folder, not a file
  };
  for (const auto& path : paths) {
    LogCapture log;
    EXPECT_FALSE(DecodePngFile(path).has_value()) << path;
    EXPECT_EQ(log.Lines(), 1) << path;
    EXPECT_TRUE(log.Contains(path.string())) << log.Text();
  }
}

}  // namespace
}  // namespace engine
