// Windows-1256, the Arabic code page of the users' slab files. Our own table,
// so the record file reads and writes the same bytes under any locale and
// without a codec library.
#pragma once

#include <string>
#include <string_view>

namespace cp1256 {

// The character a byte stands for; every byte has one (0x00-0x7F as ASCII).
char32_t to_unicode(unsigned char byte);

// The byte of a character, or -1 when the code page lacks it.
int to_byte(char32_t c);

// The bytes a character the code page lacks is stored as: its usual
// equivalent (Arabic-Indic and Persian digits as 0-9, the Arabic decimal
// separator as a period, presentation forms as their letters, ...), or
// empty when there is none.
std::string_view equivalent(char32_t c);

// Bytes in the code page as UTF-8, byte by byte.
std::string to_utf8(std::string_view bytes);

}  // namespace cp1256
