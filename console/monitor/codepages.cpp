/*
 * Defines the upper halves (codes 0x80 to 0xFF) of code page 850 and of the assembled pages 855,
 * 860, 861 and 863. Each half is 128 Unicode characters, sixteen to a row. Pages 860, 861 and 863
 * take code page 437's characters from 0xB0 on through one macro, so only their first 48 entries
 * are written out; 855 is written out in full. cp850_upper is exported by name, while the four
 * assembled pages stay in an unnamed namespace and are reached only through assembled_page, by
 * page number.
 */
#include "console/monitor/codepages.h"

#include <initializer_list>

namespace con {

// Sixteen codes a row, as the code charts lay them out.
// clang-format off
const CodePageHalf cp850_upper = {
    850,
    {
        U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
        U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'ø', U'£', U'Ø', U'×', U'ƒ',
        U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'®', U'¬', U'½', U'¼', U'¡', U'«', U'»',
        U'░', U'▒', U'▓', U'│', U'┤', U'Á', U'Â', U'À', U'©', U'╣', U'║', U'╗', U'╝', U'¢', U'¥', U'┐',
        U'└', U'┴', U'┬', U'├', U'─', U'┼', U'ã', U'Ã', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'¤',
        U'ð', U'Ð', U'Ê', U'Ë', U'È', U'ı', U'Í', U'Î', U'Ï', U'┘', U'┌', U'█', U'▄', U'¦', U'Ì', U'▀',
        U'Ó', U'ß', U'Ô', U'Ò', U'õ', U'Õ', U'µ', U'þ', U'Þ', U'Ú', U'Û', U'Ù', U'ý', U'Ý', U'¯', U'´',
        U'\u00AD', U'±', U'‗', U'¾', U'¶', U'§', U'÷', U'¸', U'°', U'¨', U'·', U'¹', U'³', U'²', U'■', U'\u00A0',
    },
};

namespace {

// Code page 437's codes 0xB0 to 0xFF, which 860, 861 and 863 keep.
#define CP437_FROM_B0                                                                          \
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐', \
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧', \
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀', \
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', \
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'

// Cyrillic, Serbian and Macedonian letters among line drawing.
const CodePageHalf cp855 = {
    855,
    {
        U'ђ', U'Ђ', U'ѓ', U'Ѓ', U'ё', U'Ё', U'є', U'Є', U'ѕ', U'Ѕ', U'і', U'І', U'ї', U'Ї', U'ј', U'Ј',
        U'љ', U'Љ', U'њ', U'Њ', U'ћ', U'Ћ', U'ќ', U'Ќ', U'ў', U'Ў', U'џ', U'Џ', U'ю', U'Ю', U'ъ', U'Ъ',
        U'а', U'А', U'б', U'Б', U'ц', U'Ц', U'д', U'Д', U'е', U'Е', U'ф', U'Ф', U'г', U'Г', U'«', U'»',
        U'░', U'▒', U'▓', U'│', U'┤', U'х', U'Х', U'и', U'И', U'╣', U'║', U'╗', U'╝', U'й', U'Й', U'┐',
        U'└', U'┴', U'┬', U'├', U'─', U'┼', U'к', U'К', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'¤',
        U'л', U'Л', U'м', U'М', U'н', U'Н', U'о', U'О', U'п', U'┘', U'┌', U'█', U'▄', U'П', U'я', U'▀',
        U'Я', U'р', U'Р', U'с', U'С', U'т', U'Т', U'у', U'У', U'ж', U'Ж', U'в', U'В', U'ь', U'Ь', U'№',
        U'\u00AD', U'ы', U'Ы', U'з', U'З', U'ш', U'Ш', U'э', U'Э', U'щ', U'Щ', U'ч', U'Ч', U'§', U'■', U'\u00A0',
    },
};

// Portuguese.
const CodePageHalf cp860 = {
    860,
    {
        U'Ç', U'ü', U'é', U'â', U'ã', U'à', U'Á', U'ç', U'ê', U'Ê', U'è', U'Í', U'Ô', U'ì', U'Ã', U'Â',
        U'É', U'À', U'È', U'ô', U'õ', U'ò', U'Ú', U'ù', U'Ì', U'Õ', U'Ü', U'¢', U'£', U'Ù', U'₧', U'Ó',
        U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'Ò', U'¬', U'½', U'¼', U'¡', U'«', U'»',
        CP437_FROM_B0,
    },
};

// Icelandic.
const CodePageHalf cp861 = {
    861,
    {
        U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'Ð', U'ð', U'Þ', U'Ä', U'Å',
        U'É', U'æ', U'Æ', U'ô', U'ö', U'þ', U'û', U'Ý', U'ý', U'Ö', U'Ü', U'ø', U'£', U'Ø', U'₧', U'ƒ',
        U'á', U'í', U'ó', U'ú', U'Á', U'Í', U'Ó', U'Ú', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
        CP437_FROM_B0,
    },
};

// French Canadian.
const CodePageHalf cp863 = {
    863,
    {
        U'Ç', U'ü', U'é', U'â', U'Â', U'à', U'¶', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'‗', U'À', U'§',
        U'É', U'È', U'Ê', U'ô', U'Ë', U'Ï', U'û', U'ù', U'¤', U'Ô', U'Ü', U'¢', U'£', U'Ù', U'Û', U'ƒ',
        U'¦', U'´', U'ó', U'ú', U'¨', U'¸', U'³', U'¯', U'Î', U'⌐', U'¬', U'½', U'¼', U'¾', U'«', U'»',
        CP437_FROM_B0,
    },
};

#undef CP437_FROM_B0
// clang-format on

}  // namespace

// Looks a page up by its `number` field, not by its place in the list. The pointer returned is to
// a static table, so it stays valid for the whole run and must not be freed. Code page 850 is not
// among the pages searched, so assembled_page(850) gives nullptr even though cp850_upper exists;
// that half is reached by its own name.
const CodePageHalf* assembled_page(int number) {
    // The braced list of four pointers deduces a std::initializer_list of const CodePageHalf
    // pointers, which is why <initializer_list> is included. The pages' numbers are distinct, so
    // the first match is the only one.
    for (const CodePageHalf* p : {&cp855, &cp860, &cp861, &cp863})
        if (p->number == number) return p;
    // Any other number, 437 and 850 included, gives nullptr, and a caller must check for it before
    // reading `upper`.
    return nullptr;
}

}  // namespace con
