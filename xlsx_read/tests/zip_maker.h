// Small zip archives made in the tests (deflated with zlib), for workbooks
// another program might write and for damaged ones.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ziptest {

using Entry = std::pair<std::string, std::string>;  // name, contents

// Zip fields are little-endian whatever the machine, so the bytes are split off by hand: 0x1234 is
// written as 34 12. Bits above the sixteenth are dropped.
inline void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, which together with put16() gives four bytes in little-endian order.
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Compresses in one call. The negative window size asks zlib for raw deflate data without its own
// header and checksum, which is the form a zip entry holds.
inline std::string deflated(const std::string& in) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the most room the result can need, so a single deflate() with Z_FINISH
    // can complete; the string is then cut to the bytes produced.
    std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Writes each entry as a local header and its packed data, while gathering the matching directory
// records in `central`. The directory follows the last entry, and the closing record says where it
// starts.
inline std::string zip(const std::vector<Entry>& entries) {
    std::string out, central;
    for (const auto& [name, data] : entries) {
        // The checksum is of the contents before compression, which is what an unzipper compares
        // after expanding them.
        const std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        const std::string packed = deflated(data);
        // Taken before the local header is appended, since the directory record must point at that
        // header.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // Both kinds of header share their middle fields, so one lambda writes both and they
        // cannot disagree. The directory's record has further fields before and after them, the
        // last being the entry's offset.
        auto header = [&](std::string& s, bool local) {
            put32(s, local ? 0x04034b50 : 0x02014b50);
            if (!local) put16(s, 20);
            put16(s, 20);
            put16(s, 0);
            put16(s, 8);
            put16(s, 0);
            put16(s, 0);
            put32(s, crc);
            put32(s, static_cast<std::uint32_t>(packed.size()));
            put32(s, static_cast<std::uint32_t>(data.size()));
            put16(s, static_cast<unsigned>(name.size()));
            put16(s, 0);
            if (!local) {
                put16(s, 0);
                put16(s, 0);
                put16(s, 0);
                put32(s, 0);
                put32(s, offset);
            }
            s += name;
        };
        header(out, true);
        out += packed;
        header(central, false);
    }
    // The directory's start, noted before it is appended and `out` grows.
    const auto at = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count is stored twice, for this disk and for the whole archive; with a single disk they
    // are equal.
    put16(out, static_cast<unsigned>(entries.size()));
    put16(out, static_cast<unsigned>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, at);
    put16(out, 0);
    return out;
}

// A workbook of one sheet with the given sheetData (and what follows it).
inline std::string workbook(const std::string& sheet_data, const std::string& strings = "",
                            const std::string& sheets = "<sheet name=\"جدول\" sheetId=\"1\" r:id=\"rId1\"/>") {
    // The second namespace declares the prefix r, without which the r:id attributes in `sheets`
    // would not be well-formed XML.
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // Relation rId1 leads to the single sheet part, so a sheet in `sheets` must carry that id to
    // be found. An empty `sheets` makes a workbook that lists none.
    std::vector<Entry> e = {
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + ns + "><sheets>" + sheets + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet " + ns + ">" + sheet_data + "</worksheet>"},
    };
    // Without strings the part is left out though its relation rId2 remains, so a reader must bear
    // a relation that leads nowhere.
    if (!strings.empty())
        e.push_back({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + ns + ">" + strings + "</sst>"});
    return zip(e);
}

}  // namespace ziptest
