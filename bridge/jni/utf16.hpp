#pragma once
// Text for the Java side. JNI's NewStringUTF reads *modified* UTF-8 (no 4-byte sequences,
// NUL as two bytes), so a name with an emoji or a NUL would arrive damaged; converting to
// UTF-16 ourselves and using NewString keeps every character.

#include <string>
#include <string_view>

namespace pp {

// Each maximal ill-formed subsequence (a stray continuation byte, a truncated sequence, an
// overlong form, an encoded surrogate, a value above U+10FFFF) becomes one U+FFFD, the
// replacement practice Unicode recommends, so well-formed text around it is never eaten.
std::u16string utf8ToUtf16(std::string_view utf8);

}  // namespace pp
