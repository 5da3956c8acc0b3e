// The order of console-data's iso02 fonts: ISO 8859-2's characters of codes
// 0xA0 to 0xFF, the Latin 2 letters. Code page 852's assembled font takes
// the letters 437 and 850 lack from there by this order, as the fonts' own
// Unicode tables mislabel one of them. Build time only.
#pragma once

namespace con {

// Sixteen codes a row, as the code charts lay them out.
// clang-format off
inline constexpr char32_t iso8859_2_from_a0[96] = {
    U'\u00A0', U'Ą', U'˘', U'Ł', U'¤', U'Ľ', U'Ś', U'§', U'¨', U'Š', U'Ş', U'Ť', U'Ź', U'\u00AD', U'Ž', U'Ż',  // A0
    U'°', U'ą', U'˛', U'ł', U'´', U'ľ', U'ś', U'ˇ', U'¸', U'š', U'ş', U'ť', U'ź', U'˝', U'ž', U'ż',  // B0
    U'Ŕ', U'Á', U'Â', U'Ă', U'Ä', U'Ĺ', U'Ć', U'Ç', U'Č', U'É', U'Ę', U'Ë', U'Ě', U'Í', U'Î', U'Ď',  // C0
    U'Đ', U'Ń', U'Ň', U'Ó', U'Ô', U'Ő', U'Ö', U'×', U'Ř', U'Ů', U'Ú', U'Ű', U'Ü', U'Ý', U'Ţ', U'ß',  // D0
    U'ŕ', U'á', U'â', U'ă', U'ä', U'ĺ', U'ć', U'ç', U'č', U'é', U'ę', U'ë', U'ě', U'í', U'î', U'ď',  // E0
    U'đ', U'ń', U'ň', U'ó', U'ô', U'ő', U'ö', U'÷', U'ř', U'ů', U'ú', U'ű', U'ü', U'ý', U'ţ', U'˙',  // F0
};
// clang-format on

}  // namespace con
