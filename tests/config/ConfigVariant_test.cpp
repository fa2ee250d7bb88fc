/*
 * Checks how one setting's value converts between kinds, and how a named value holds and counts
 * its variants. The table test reads each variant through seven getters; the later tests write
 * through setters, change kinds, clamp numbers and step past the last variant. Each test builds
 * its own objects, so none depends on another having run. Colours appear in two byte orders: a
 * COLORREF has red in its lowest byte, while a colour with alpha has alpha in the top byte and
 * blue in the lowest.
 */
#include "config/ConfigBlock.h"
#include "config/ConfigValue.h"
#include "config/ConfigVariant.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* name;
    CConfigVariant variant;
    bool asBool;
    int32_t asInt;
    float asFloat;
    // Red sits in the low byte, so the text #102030 is expected here as 0x302010.
    COLORREF asColor;
    // Alpha, red, green, blue from the top byte down. A source that carries no alpha is expected
    // to be opaque, 0xFF.
    DWORD asColorAlpha;
    const char* asText;
};

TEST(ConfigVariant, ConvertsEveryKindIntoEveryOther)
{
    // Numbers become colours by their low three bytes: 0x123456 has 0x56 as red and gives
    // 0xFF563412, and -7, which is 0xFFFFFFF9, gives 0xFFF9FFFF. Floats first lose their fraction
    // toward zero, so -3.99 counts as -3. Text converts by its leading decimal number: 12.5x gives
    // 12.5, while the word true gives 0 and so a false bool.
    const Row rows[] = {
        {"none", CConfigVariant(), false, 0, 0.0f, 0, 0xFF000000, ""},
        {"bool", CConfigVariant(true, false), true, 1, 1.0f, 0, 0xFF000000, "true"},
        {"int", CConfigVariant(int32_t(0x123456), false), true, 0x123456, float(0x123456), 0x123456, 0xFF563412,
         "1193046"},
        {"negative int", CConfigVariant(int32_t(-7), false), true, -7, -7.0f, COLORREF(-7), 0xFFF9FFFF, "-7"},
        {"float", CConfigVariant(3.99f, false), true, 3, 3.99f, 3, 0xFF030000, "3.99"},
        {"negative float", CConfigVariant(-3.99f, false), true, -3, -3.99f, COLORREF(-3), 0xFFFDFFFF, "-3.99"},
        {"rgb", CConfigVariant(ConfigKind_Rgb, 0x0000FF, false), true, 0xFF, 255.0f, 0xFF, 0xFFFF0000, "#FF0000"},
        {"rgba", CConfigVariant(ConfigKind_Rgba, 0x80FF0000, false), true, 0xFF, 255.0f, 0xFF, 0x80FF0000,
         "#FF0000:80"},
        {"black rgba", CConfigVariant(ConfigKind_Rgba, 0x80000000, false), false, 0, 0.0f, 0, 0x80000000,
         "#000000:80"},
        {"ident true", CConfigVariant(ConfigKind_Ident, "true", false), false, 0, 0.0f, 0, 0xFF000000, "true"},
        {"ident 12.5", CConfigVariant(ConfigKind_Ident, "12.5x", false), true, 12, 12.5f, 12, 0xFF0C0000, "12.5x"},
        {"string colour", CConfigVariant(ConfigKind_String, "\"#102030:40\"", false), false, 0, 0.0f, 0x302010,
         0x40102030, "#102030:40"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.variant.GetBool(), row.asBool);
        EXPECT_EQ(row.variant.GetInt(), row.asInt);
        EXPECT_FLOAT_EQ(row.variant.GetFloat(), row.asFloat);
        EXPECT_EQ(row.variant.GetColor(), row.asColor);
        EXPECT_EQ(row.variant.GetColorAlpha(), row.asColorAlpha);
        EXPECT_STREQ(row.variant.GetText(), row.asText);
        EXPECT_EQ(row.variant.GetCString(), CString(row.asText));
    }
}

TEST(ConfigVariant, FloatTextKeepsOneDecimal)
{
    const std::pair<float, const char*> cases[] = {{1.5f, "1.5"}, {2.0f, "2.0"}, {-0.25f, "-0.25"}, {0.0f, "0.0"},
                                                   {100.0f, "100.0"}};
    for (const auto& [value, text] : cases)
        EXPECT_STREQ(CConfigVariant(value, false).GetText(), text);
}

TEST(ConfigVariant, SettersConvertIntoTheOwnKind)
{
    CConfigVariant flag(false, true);
    flag.SetString("true");  // read as a decimal number
    EXPECT_FALSE(flag.GetBool());
    flag.SetString("1");
    EXPECT_TRUE(flag.GetBool());
    EXPECT_EQ(flag.GetKind(), ConfigKind_Bool);
    EXPECT_TRUE(flag.IsLoaded());

    // An identifier takes the text form of whatever is set, so its kind stays and the bool arrives
    // as a word.
    CConfigVariant ident(ConfigKind_Ident, "x", false);
    ident.SetBool(true);
    EXPECT_STREQ(ident.GetText(), "true");
    ident.SetDouble(2.5);
    EXPECT_STREQ(ident.GetText(), "2.5");

    CConfigVariant rgba(ConfigKind_Rgba, 0u, false);
    rgba.SetString("#11223344");  // nine characters: #RRGGBB, opaque
    EXPECT_EQ(rgba.GetColorAlpha(), 0xFF112233u);
    rgba.SetColor(0x0000FF);
    EXPECT_EQ(rgba.GetColorAlpha(), 0xFFFF0000u);
    BYTE alpha = 0;
    EXPECT_EQ(CConfigVariant(ConfigKind_Rgba, 0x80FF0000, false).GetColorAndAlpha(alpha), 0xFFu);
    EXPECT_EQ(alpha, 0x80);
    // Short colours double each digit: #123:4 means red 0x11, green 0x22, blue 0x33 and alpha
    // 0x44.
    EXPECT_EQ(CConfigVariant(ConfigKind_Ident, "#123:4", false).GetColorAndAlpha(alpha), 0x332211u);
    EXPECT_EQ(alpha, 0x44);

    // A variant without a kind has nothing to convert into, so the 5 is dropped.
    CConfigVariant none;
    none.SetInt(5);
    EXPECT_EQ(none.GetInt(), 0);
}

TEST(ConfigVariant, ChangeKindIndexAndClamp)
{
    CConfigVariant text(ConfigKind_String, "\"42abc\"", false);
    // An unknown kind is refused and leaves the variant as it was.
    EXPECT_FALSE(text.ChangeKind(7));
    EXPECT_EQ(text.GetKind(), ConfigKind_String);
    EXPECT_TRUE(text.ChangeKind(ConfigKind_Ident));
    EXPECT_STREQ(text.GetText(), "42abc");
    EXPECT_TRUE(text.ChangeKind(ConfigKind_Int));
    EXPECT_EQ(text.GetInt(), 42);
    // Changing kind can lose data for good: 42abc became the number 42, and going back to text
    // does not restore the letters.
    EXPECT_TRUE(text.ChangeKind(ConfigKind_String));
    EXPECT_STREQ(text.GetText(), "42");

    CConfigVariant color(ConfigKind_Rgb, 0u, false);
    // Palette indexes run from 1 to 128. A refused index leaves the last accepted one in place,
    // which is why 128 survives the -1 below.
    EXPECT_FALSE(color.SetColorIndex(0));
    EXPECT_FALSE(color.SetColorIndex(129));
    EXPECT_TRUE(color.SetColorIndex(1));
    EXPECT_TRUE(color.SetColorIndex(128));
    EXPECT_FALSE(color.SetColorIndex(-1));
    EXPECT_EQ(color.GetColorIndex(), 128);
    EXPECT_EQ(color.Copy()->GetColorIndex(), 128);

    CConfigVariant number(int32_t(50), false);
    number.ClampInt(0, 10);
    EXPECT_EQ(number.GetInt(), 10);
    number.ClampInt(20, 30);
    EXPECT_EQ(number.GetInt(), 20);
    CConfigVariant real(50.0f, false);
    // The integer clamp leaves a float variant untouched; only the float clamp moves it.
    real.ClampInt(0, 10);
    EXPECT_FLOAT_EQ(real.GetFloat(), 50.0f);
    real.ClampFloat(1.0f, 25.0f);
    EXPECT_FLOAT_EQ(real.GetFloat(), 25.0f);
}

TEST(ConfigValue, OutOfRangeVariantsAndTheWriteCursor)
{
    CConfigValue value("pos", ConfigKind_Int, 2, 2);
    EXPECT_EQ(&value.GetVariant(-1), &value.GetVariant(0));  // both the default variant
    EXPECT_EQ(value.GetVariant(0).GetInt(), 0);
    EXPECT_STREQ(value.GetVariant(0).GetText(), "");
    // The count check gives the distance from the allowed range: no variants with a minimum of 2
    // is -2, one is -1, and three with a maximum of 2 is 1.
    EXPECT_EQ(value.CheckCount(), -2);
    EXPECT_TRUE(value.AllVariantsLoaded());
    value.SetFirstInt(5).SetNextInt(6);  // no variants: nothing is added
    EXPECT_EQ(value.GetVariantCount(), 0);

    value.AddVariant(ConfigKind_Int, new CConfigVariant(ConfigKind_Int));
    // The first setter puts the cursor back on variant 0 and each next setter moves it on. With
    // one variant, 8 and 9 fall past the end and are dropped.
    value.SetFirstInt(7).SetNextInt(8).SetNextInt(9);
    EXPECT_EQ(value.GetVariant(0).GetInt(), 7);
    EXPECT_EQ(value.GetVariantCount(), 1);
    EXPECT_EQ(value.CheckCount(), -1);
    value.AddVariant(ConfigKind_Int, new CConfigVariant(int32_t(1), true));
    value.AddVariant(ConfigKind_Int, new CConfigVariant(int32_t(2), true));
    EXPECT_EQ(value.CheckCount(), 1);
    // Setting the first variant to 7 did not mark it as loaded, so the two loaded ones beside it
    // are not enough.
    EXPECT_FALSE(value.AllVariantsLoaded());
    EXPECT_EQ(value.GetVariant(3).GetKind(), ConfigKind_None);

    EXPECT_EQ(value.GetFullName(), CString(":pos"));
    CConfigBlock root("[Initial]", nullptr);
    CConfigBlock* a = root.AddBlock(new CConfigBlock("a", &root));
    CConfigBlock* b = a->AddBlock(new CConfigBlock("b", a));
    // A nested path leaves out the root's name; the root's own name shows only for a value that
    // sits directly in it.
    EXPECT_EQ(b->AddValue(new CConfigValue(value))->GetFullName(), CString("a/b:pos"));
    EXPECT_EQ(root.AddValue(new CConfigValue("top", ConfigKind_Int, 1, 1))->GetFullName(), CString("[Initial]:top"));
}

}  // namespace
