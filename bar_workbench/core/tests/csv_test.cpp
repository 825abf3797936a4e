// CSV for spreadsheets: RFC 4180 quoting, the byte-order mark, CRLF, Arabic
// kept byte for byte, and formulas written as text.
#include "csv.h"

#include <gtest/gtest.h>

TEST(Csv, FieldsAreQuotedOnlyWhereTheyMustBe) {
    // Blanks at either end force quotes too, as in " 133.08 ", the way the form pads its numbers.
    // A lone quote becomes four: two that enclose the field and the one inside doubled.
    const struct { const char* text; const char* field; } rows[] = {
        {"5.25", "5.25"},
        {"", ""},
        {"بلاطة السطح", "بلاطة السطح"},
        {"1,5", "\"1,5\""},
        {"12\"", "\"12\"\"\""},
        {"سطر\nثان", "\"سطر\nثان\""},
        {"a\r\nb", "\"a\r\nb\""},
        {" 133.08 ", "\" 133.08 \""},
        {"\"", "\"\"\"\""},
    };
    for (const auto& r : rows) EXPECT_EQ(csv::field(r.text), r.field) << r.text;
}

TEST(Csv, DocumentStartsWithTheMarkAndEndsEveryLineWithCrLf) {
    const std::string doc = csv::document({{"الطول", "1,5"}, {"5", ""}, {}});
    // The heading is spelled out as its UTF-8 bytes, so a change of encoding fails here. An empty
    // last cell still leaves its comma, and a row without cells is a bare CRLF.
    EXPECT_EQ(doc, "\xEF\xBB\xBF"
                   "\xD8\xA7\xD9\x84\xD8\xB7\xD9\x88\xD9\x84,\"1,5\"\r\n"
                   "5,\r\n"
                   "\r\n");
    EXPECT_EQ(csv::document({}), "\xEF\xBB\xBF");
}

TEST(Csv, TabSeparatedKeepsEveryCellInItsPlace) {
    // A tab, CR or LF inside a cell each becomes one blank, so "\r\n" gives two; rows end in LF
    // alone.
    EXPECT_EQ(csv::tab_separated({{"القطر", "a\tb"}, {"x\r\ny", ""}}), "القطر\ta b\nx  y\t\n");
}

// A text a spreadsheet would run as a formula is written as text; numbers,
// negative ones too, stay numbers.
TEST(Csv, FormulasAreWrittenAsText) {
    // A leading sign is let through only when the whole text reads as a number: "-1e3" stays,
    // "-1D5" and "- 5" get the apostrophe.
    const struct { const char* text; const char* safe; } rows[] = {
        {"=HYPERLINK(\"http://x.example\",\"5\")", "'=HYPERLINK(\"http://x.example\",\"5\")"},
        {"=1+1", "'=1+1"},
        {"+1+cmd", "'+1+cmd"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"-", "'-"},
        {"- 5", "'- 5"},
        {"-1D5", "'-1D5"},
        {"-5", "-5"},
        {"-5.25", "-5.25"},
        {"+2.5", "+2.5"},
        {"-1e3", "-1e3"},
        {"-.5", "-.5"},
        {"5.25", "5.25"},
        {"a=b", "a=b"},
        {"بلاطة =1", "بلاطة =1"},
        {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(csv::as_text(r.text), r.safe) << r.text;
    // The apostrophe belongs to the cell's text, so it stands inside the enclosing quotes.
    EXPECT_EQ(csv::field("=HYPERLINK(\"a\",\"b\")"), "\"'=HYPERLINK(\"\"a\"\",\"\"b\"\")\"");
    EXPECT_EQ(csv::field("=1"), "'=1");
    EXPECT_EQ(csv::field("-5"), "-5");
    EXPECT_EQ(csv::tab_separated({{"=1+1", "-5", "\t@x"}}), "'=1+1\t-5\t' @x\n");
}
