// The description's JSON: each kind of item with every field, texts with the
// characters JSON must escape, and numbers in JavaScript's shortest form.
#include "explore/view_description_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace numerov::explore {
namespace {

// Writes a frame holding just this item and cuts off the known text around it, so the tests
// compare the item's JSON alone. The text before it also pins the defaults of an empty frame: size
// 0 by 0 and an opaque white background. The checks are EXPECT because an ASSERT cannot return
// from a function that gives back a value.
std::string items_json(const Item& item) {
    ViewDescription description;
    description.items.push_back(item);
    const std::string all = to_json(description);
    const std::string before = R"({"width":0,"height":0,"background":"#ffffffff","items":[)";
    EXPECT_EQ(all.substr(0, before.size()), before);
    EXPECT_EQ(all.substr(all.size() - 2), "]}");
    // The last 2 characters taken off are the closing "]}" checked above.
    return all.substr(before.size(), all.size() - before.size() - 2);
}

// Each colour channel is two lowercase hex digits with alpha last, so red 1 must become "01" and
// not "1". A whole number is written without a decimal point.
TEST(ViewDescriptionJson, EmptyFrameHasSizeAndBackground) {
    ViewDescription description;
    description.width_px = 960;
    description.height_px = 600.5;
    description.background = {1, 0xab, 0xff, 0x80};
    EXPECT_EQ(to_json(description), R"({"width":960,"height":600.5,"background":"#01abff80","items":[]})");
}

TEST(ViewDescriptionJson, EachItemWithEveryField) {
    Box box;
    box.corner = {10, 20.25};
    box.width_px = 100;
    box.height_px = 50;
    box.fill = {255, 0, 0, 128};
    box.stroke_px = 2;
    // The stroke colour was not set, so its default, fully transparent, is written as well. The
    // fill's alpha of 128 is hex 80.
    EXPECT_EQ(items_json(box),
              R"({"type":"box","x":10,"y":20.25,"w":100,"h":50,"fill":"#ff000080","stroke":"#00000000","stroke_px":2})");

    Polyline line;
    // The points are written as one flat array of x and y in turn: three points give six numbers.
    line.points = {{0, 1}, {2.5, -3}, {4, 5}};
    line.colour = {0, 0x33, 0x66, 255};
    line.width_px = 1.5;
    line.dashed = true;
    EXPECT_EQ(items_json(line),
              R"({"type":"line","points":[0,1,2.5,-3,4,5],"colour":"#003366ff","width":1.5,"dashed":true})");
    // A line without points is still written, with an empty array, and shows the defaults of the
    // other fields.
    EXPECT_EQ(items_json(Polyline{}), R"({"type":"line","points":[],"colour":"#000000ff","width":1,"dashed":false})");

    Mark mark;
    mark.centre = {7, 8};
    mark.filled = false;
    EXPECT_EQ(items_json(mark), R"({"type":"mark","x":7,"y":8,"r":3,"colour":"#000000ff","filled":false})");

    Label label;
    label.at = {1, 2};
    label.text = "E = -0.5";
    label.size_px = 14;
    label.anchor = Anchor::End;
    label.bold = true;
    label.monospace = true;
    EXPECT_EQ(items_json(label), R"({"type":"text","x":1,"y":2,"text":"E = -0.5","size":14,"colour":"#000000ff",)"
                                 R"("anchor":"end","bold":true,"monospace":true})");
    // The rest of the label is unchanged from the full comparison above, so only the anchor is
    // looked for.
    label.anchor = Anchor::Middle;
    EXPECT_NE(items_json(label).find(R"("anchor":"middle")"), std::string::npos);
}

// The array must keep the order of the list, whatever the types: a later item is drawn over an
// earlier one.
TEST(ViewDescriptionJson, ItemsInDrawingOrder) {
    ViewDescription description;
    description.items = {Mark{}, Box{}, Label{}};
    const std::string json = to_json(description);
    const auto mark = json.find(R"("type":"mark")");
    const auto box = json.find(R"("type":"box")");
    const auto text = json.find(R"("type":"text")");
    EXPECT_LT(mark, box);
    EXPECT_LT(box, text);
}

// The texts are std::string because one row holds a NUL, at which a plain C string would end.
struct TextCase {
    const char* why;
    std::string text;
    std::string json;
};

class LabelTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(LabelTexts, AreEscapedAsJsonRequires) {
    Label label;
    label.text = GetParam().text;
    const std::string json = items_json(label);
    // The expected JSON brings its own quotes, and the commas on both sides pin the whole value:
    // an extra character before or after it would not match.
    const std::string expected = ",\"text\":" + GetParam().json + ",";
    EXPECT_NE(json.find(expected), std::string::npos) << json;
}

// The rows sit on the edges of the rules. C2 9F (U+009F) is escaped as a control, while C2 A0
// (U+00A0) passes unchanged. In malformed UTF-8 each rejected byte becomes its own U+FFFD (EF BF
// BD): the cut-off E2 88 gives two, the three-byte surrogate three and the four bytes beyond
// U+10FFFF four.
INSTANTIATE_TEST_SUITE_P(
    ViewDescriptionJson, LabelTexts,
    ::testing::Values(
        TextCase{"quotes and backslashes", R"(say "a\b")", R"("say \"a\\b\"")"},
        TextCase{"the short escapes", "a\nb\tc\rd", R"("a\nb\tc\rd")"},
        TextCase{"other C0 controls, NUL and DEL", std::string("\x01\x1f", 2) + std::string(1, '\0') + "\x7f",
                 R"("\u0001\u001f\u0000\u007f")"},
        TextCase{"C1 controls", "\xc2\x80\xc2\x9f", R"("\u0080\u009f")"},
        TextCase{"UTF-8 kept as it is", "\xc2\xa0|\xce\xbb=\xe2\x88\x92\xf0\x9f\x98\x80|\xc2\xb2",
                 "\"\xc2\xa0|\xce\xbb=\xe2\x88\x92\xf0\x9f\x98\x80|\xc2\xb2\""},
        TextCase{"the slash needs no escape", "1/r", R"("1/r")"},
        TextCase{"a stray continuation byte", "a\x80z", "\"a\xef\xbf\xbdz\""},
        TextCase{"a cut-off sequence at the end", "a\xe2\x88", "\"a\xef\xbf\xbd\xef\xbf\xbd\""},
        TextCase{"an overlong form", "\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        TextCase{"a surrogate", "\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        TextCase{"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""}));

struct NumberCase {
    const char* why;
    double value;
    const char* json;
};

class Numbers : public ::testing::TestWithParam<NumberCase> {};

// Sends the number through the frame's width, the first field written, and takes the text between
// the first colon and the first comma.
std::string number_json(double value) {
    ViewDescription description;
    description.width_px = value;
    const std::string json = to_json(description);
    const auto start = json.find(':') + 1;
    return json.substr(start, json.find(',') - start);
}

// Compares texts, not values, so a longer form that reads back to the same double fails too.
TEST_P(Numbers, AreTheShortestThatReadBack) { EXPECT_EQ(number_json(GetParam().value), GetParam().json); }

// The expected texts are JavaScript's (String(value) in a browser's console).
INSTANTIATE_TEST_SUITE_P(
    ViewDescriptionJson, Numbers,
    ::testing::Values(NumberCase{"an integer", 960, "960"}, NumberCase{"a negative fraction", -0.45, "-0.45"},
                      NumberCase{"not exact in binary", 0.1, "0.1"},
                      NumberCase{"a sum that is not 0.3", 0.1 + 0.2, "0.30000000000000004"},
                      NumberCase{"zero", 0.0, "0"}, NumberCase{"negative zero", -0.0, "-0"},
                      NumberCase{"the last plain small number", 1e-6, "0.000001"},
                      NumberCase{"the first exponent below", 1e-7, "1e-7"},
                      NumberCase{"a small one with digits", 1.25e-7, "1.25e-7"},
                      NumberCase{"the last plain large number", 1e20, "100000000000000000000"},
                      NumberCase{"the first exponent above", 1e21, "1e+21"},
                      NumberCase{"large with digits", 123456789012345680000.0, "123456789012345680000"},
                      NumberCase{"the largest double", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
                      NumberCase{"the smallest subnormal", std::numeric_limits<double>::denorm_min(), "5e-324"},
                      NumberCase{"a single widened", double(0.1f), "0.10000000149011612"},
                      NumberCase{"not finite: no JSON number", std::numeric_limits<double>::infinity(), "null"},
                      NumberCase{"NaN", std::numeric_limits<double>::quiet_NaN(), "null"}));

// Any double's text reads back to it: a sweep of random bit patterns.
TEST(ViewDescriptionJson, RandomDoublesReadBack) {
    // The seed is fixed and the standard defines this generator's sequence, so a failing value
    // comes up again on the next run.
    std::mt19937_64 random(20270102);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double value;
        // Copying the bits reaches every sign and exponent, very small and very large numbers
        // alike, which a uniform range of values would hardly do.
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaN are written as null, which strtod cannot read back. They are about 1
        // in 2048 patterns, so some 10 of the 20000 are skipped.
        if (!std::isfinite(value)) continue;
        const std::string text = number_json(value);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        // At most 17 digits: "-0.00000" and 17 digits is the longest.
        ASSERT_LE(text.size(), 25u) << text;
    }
}

}  // namespace
}  // namespace numerov::explore
