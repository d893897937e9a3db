// Shift-JIS (code page 932) text of the data files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tsumiki {

// Decodes code page 932 to UTF-8; a byte that forms no character becomes U+FFFD.
std::string DecodeSjis(std::string_view sjis);

// Encodes UTF-8 as code page 932; nothing when a character has no code there.
std::optional<std::string> EncodeSjis(std::string_view utf8);

// Bytes of the character that starts with this byte: 2 for a lead byte, else 1.
int SjisCharLength(unsigned char lead);

// The longest prefix of at most maxBytes bytes that does not split a character.
std::string_view CutSjis(std::string_view sjis, std::size_t maxBytes);

}  // namespace tsumiki
