#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "DescriptorLayout.h"

namespace tabulon {

// The xBase programs whose tables the full reading opens, as the version byte
// (and, for dBase 7, the header's structure) tells them apart.
enum class TableFormat {
    DBase3,
    DBase4,
    DBase5,
    DBase7,
    FoxPro,
    FoxBase,
    VisualFoxPro,
    DBase2,   // its own header layout: not read
    Unknown,  // a version byte no layout uses: read as dBase III where it can be
};

// What a B field holds: a memo's block number in dBase, a double in Visual
// FoxPro.
enum class LetterB { Memo, Double };

// The extensions of the memo files a table may have beside it, in the order
// they are tried; a null one ends them.
using MemoExtensions = std::array<const char*, 2>;
inline constexpr MemoExtensions kDbtFirst{".dbt", ".fpt"};
inline constexpr MemoExtensions kFptFirst{".fpt", ".dbt"};
// A database container's, which has no other.
inline constexpr MemoExtensions kContainerMemo{".dct", nullptr};

// Everything the readers need to know of a format, in one row per format, so
// that no reader decides a format's ways on its own.
// A Visual FoxPro table keeps the path of its database container in this
// many bytes after the descriptors' terminator (its backlink).
inline constexpr std::int64_t kContainerPathBytes = 263;

struct FormatTraits {
    const char* name;  // "Visual FoxPro", "dBase III", for messages and findings
    const DescriptorLayout* layout;
    // The memo file beside it: its program's first, then the other one,
    // which converters write for it.
    MemoExtensions memoExtensions;
    // Its .dbt starts each block with dBase IV's FF FF 08 00 and a length;
    // the others write dBase III's, whose reading takes those blocks too.
    bool levelFourMemo;
    LetterB letterB;
    // Descriptor byte 18 flags fields nullable, and a hidden _NullFlags field
    // holds each record's null and length bits.
    bool nullFlags;
    // A length-4 memo field holds a little-endian block number rather than
    // ten digits of text.
    bool binaryMemoPointers;
    // Integers and doubles are stored big-endian with the sign turned, so
    // that they sort as bytes.
    bool sortableNumbers;
    // The fields' properties follow the terminator, so the header length
    // says nothing of where the descriptors end.
    bool propertiesAfterFields;
};

inline constexpr FormatTraits kFormatTraits[] = {
    {"dBase III", &kClassicLayout, kDbtFirst, false, LetterB::Memo, false, false, false, false},
    {"dBase IV", &kClassicLayout, kDbtFirst, true, LetterB::Memo, false, false, false, false},
    {"dBase 5", &kClassicLayout, kDbtFirst, true, LetterB::Memo, false, false, false, false},
    {"dBase 7", &kLevel7Layout, kDbtFirst, true, LetterB::Memo, false, false, true, true},
    {"FoxPro 2", &kClassicLayout, kFptFirst, false, LetterB::Memo, false, false, false, false},
    {"FoxBASE", &kClassicLayout, kFptFirst, false, LetterB::Memo, false, false, false, false},
    {"Visual FoxPro", &kClassicLayout, kFptFirst, false, LetterB::Double, true, true, false, false},
    {"dBase II", &kClassicLayout, kDbtFirst, false, LetterB::Memo, false, false, false, false},
    {"unknown", &kClassicLayout, kDbtFirst, false, LetterB::Memo, false, false, false, false},
};

inline const FormatTraits& TraitsOf(TableFormat format) {
    return kFormatTraits[static_cast<std::size_t>(format)];
}

// Whether a header length is that of a dBase 7 field area: 68 + 48 n + 1,
// the terminator at 68 + 48 n.
inline bool HasLevel7Length(std::int64_t headerLength) {
    const std::int64_t fieldsAt = kLevel7Layout.fieldsAt;
    return headerLength >= fieldsAt + 1 &&
           (headerLength - fieldsAt - 1) % kLevel7Layout.descriptorSize == 0;
}

// dBase 7 by its version byte 0x8C, or 0x04 with a dBase 7 field area (its
// header length and terminator, as FormatOfHeader reads them).
TableFormat FormatOfVersion(std::uint8_t version, bool level7FieldArea);

inline const char* FormatName(TableFormat format) {
    return TraitsOf(format).name;
}

}  // namespace tabulon
