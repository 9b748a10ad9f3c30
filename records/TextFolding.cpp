#include "TextFolding.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <vector>

namespace tabulon::records {

namespace {

using Utf16 = std::vector<UChar>;

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Runs one of ICU's UTF-16 transformations, which say how much room they
// need when the room given was too small.
template <typename Transform>
Utf16 Transformed(const Utf16& text, Transform&& transform) {
    Utf16 out(text.size() + text.size() / 2 + 8);
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t length = transform(text, out, status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        out.resize(U_FAILURE(status) ? 0 : static_cast<std::size_t>(length));
        return out;
    }
}

Utf16 Normalized(const Utf16& text, const UNormalizer2* form) {
    return Transformed(text, [form](const Utf16& in, Utf16& out, UErrorCode& status) {
        return unorm2_normalize(form, in.data(), static_cast<std::int32_t>(in.size()), out.data(),
                                static_cast<std::int32_t>(out.size()), &status);
    });
}

Utf16 WithoutNonspacingMarks(const Utf16& text) {
    Utf16 out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        if (u_charType(c) != U_NON_SPACING_MARK) {
            out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(start),
                       text.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return out;
}

}  // namespace

std::string FoldForMatching(std::string_view utf8, bool ignoreAccents) {
    // Case folding maps the ASCII letters to their small forms and nothing
    // else there, and no ASCII character has an accent.
    if (IsAscii(utf8)) {
        std::string folded(utf8);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return folded;
    }
    Utf16 text(utf8.size());
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), static_cast<std::int32_t>(text.size()), &length, utf8.data(),
                         static_cast<std::int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    text.resize(U_FAILURE(status) ? 0 : static_cast<std::size_t>(length));
    text = Transformed(text, [](const Utf16& in, Utf16& out, UErrorCode& status) {
        return u_strFoldCase(out.data(), static_cast<std::int32_t>(out.size()), in.data(),
                             static_cast<std::int32_t>(in.size()), U_FOLD_CASE_DEFAULT, &status);
    });
    // Folding first, so that the marks it brings (İ folds to i and a dot
    // above) go with the others; composed again, so that a text typed with
    // combining marks matches the same text stored composed.
    status = U_ZERO_ERROR;
    const UNormalizer2* composed = unorm2_getNFCInstance(&status);
    const UNormalizer2* decomposed = unorm2_getNFDInstance(&status);
    if (U_SUCCESS(status)) {
        if (ignoreAccents) {
            text = WithoutNonspacingMarks(Normalized(text, decomposed));
        }
        text = Normalized(text, composed);
    }
    std::string folded(3 * text.size(), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(folded.data(), static_cast<std::int32_t>(folded.size()), &length,
                       text.data(), static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
    folded.resize(U_FAILURE(status) ? 0 : static_cast<std::size_t>(length));
    return folded;
}

}  // namespace tabulon::records
