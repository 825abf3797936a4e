/*
 * Turns rows of cells into spreadsheet text along two paths that both pass each cell through
 * as_text first. The CSV path nests document, line and field, and quotes where needed; the
 * clipboard path has no quoting and flattens separators to blanks instead.
 */
#include "csv.h"

#include "numtext.h"


namespace csv {

namespace {

// The whole text spells a number in ASCII, nothing around it.
bool reads_as_number(std::string_view text) {
    // Letters other than e and E end it here, so -5+A1 is no number and gets the apostrophe.
    if (text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return false;
    return numtext::strict_number(text).has_value();
}

}  // namespace

std::string as_text(std::string_view text) {
    // The empty test must come first, since front() needs a character.
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos ||
        reads_as_number(text))
        return std::string(text);
    return "'" + std::string(text);
}

std::string field(std::string_view original) {
    // Quoting looks at the guarded text, so =A1,B1 becomes "'=A1,B1" with the apostrophe inside
    // the quotes.
    const std::string safe = as_text(original);
    const std::string_view text = safe;
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
                                           text.back() == '\t'));
    if (!quoted) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string line(const Row& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += field(fields[i]);
    }
    out += "\r\n";
    return out;
}

std::string document(const std::vector<Row>& rows) {
    std::string out(byte_order_mark);
    for (const Row& r : rows) out += line(r);
    return out;
}

std::string tab_separated(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& r : rows) {
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (i > 0) out += '\t';
            // Blanks replace separators only after as_text, so a leading tab still earns its
            // apostrophe; a CRLF becomes two blanks.
            for (char c : as_text(r[i])) out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
        }
        out += '\n';
    }
    return out;
}

}  // namespace csv
