// Decoding input to UTF-8 as it streams in, through iconv.

#include "cli/InputDecoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <iconv.h>

#include "messages/Translation.h"
#include "text/Ascii.h"
#include "text/Utf8.h"

namespace portena {

namespace {

constexpr std::size_t RawBytes = 64 * 1024;
const iconv_t NoIconv = reinterpret_cast<iconv_t>(-1);

// Up to four bytes at `at` as \xNN escapes, for a message.
std::string Escaped(const char* at, std::size_t available) {
    std::string escaped = "\"";
    for (std::size_t i = 0; i < std::min<std::size_t>(available, 4); ++i) {
        const auto c = static_cast<unsigned char>(at[i]);
        escaped += "\\x";
        escaped.push_back(HexDigit(c >> 4));
        escaped.push_back(HexDigit(c));
    }
    escaped += '"';
    return escaped;
}

} // namespace

TInputDecoder::TInputDecoder(TByteSource& bytes, std::optional<TEncoding> named)
    : bytes_(bytes), named_(std::move(named)), raw_(RawBytes) {}

TInputDecoder::~TInputDecoder() {
    if (iconv_ != nullptr) {
        iconv_close(static_cast<iconv_t>(iconv_));
    }
}

bool TInputDecoder::Fill(std::size_t atLeast) {
    if (rawPos_ > 0) {
        std::memmove(raw_.data(), raw_.data() + rawPos_, rawEnd_ - rawPos_);
        rawEnd_ -= rawPos_;
        rawPos_ = 0;
    }
    atLeast = std::min(atLeast, raw_.size());
    while (rawEnd_ < atLeast && !ended_) {
        const std::size_t got = bytes_.Read(raw_.data() + rawEnd_, raw_.size() - rawEnd_);
        if (got == 0) {
            ended_ = true;
        }
        rawEnd_ += got;
    }
    return rawEnd_ >= atLeast;
}

bool AsciiCompatible(const TEncoding& encoding) {
    switch (encoding.Family) {
    case TEncoding::Utf8:
        return true;
    case TEncoding::Utf16:
    case TEncoding::Utf16Le:
    case TEncoding::Utf16Be:
        return false;
    case TEncoding::Other:
        break;
    }
    std::string ascii = "\t\n\r";
    for (char c = 0x20; c < 0x7F; ++c) {
        ascii.push_back(c);
    }
    // Both ways, as they are.
    for (const auto& [from, to] : {std::pair{encoding.IconvName.c_str(), "UTF-8"},
                                   std::pair{"UTF-8", encoding.IconvName.c_str()}}) {
        const iconv_t cd = iconv_open(to, from);
        if (cd == NoIconv) {
            return false;
        }
        std::string converted(ascii.size() * 4, '\0');
        char* in = ascii.data();
        std::size_t inLeft = ascii.size();
        char* out = converted.data();
        std::size_t outLeft = converted.size();
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        iconv(cd, nullptr, nullptr, &out, &outLeft);
        iconv_close(cd);
        converted.resize(converted.size() - outLeft);
        if (result == static_cast<std::size_t>(-1) || converted != ascii) {
            return false;
        }
    }
    return true;
}

void TInputDecoder::Keep(const char* bytes, std::size_t size) {
    if (!keeping_) {
        return;
    }
    kept_.append(bytes, size);
    // A record past the longest kept is not written back as it came: the bytes of its start
    // need not stay, only its line ends counted. What comes after it (at most the reader's
    // and this decoder's blocks) stays.
    constexpr std::size_t Ahead = 4 * RawBytes;
    if (kept_.size() - keptPos_ > MaxKeptBytes + Ahead) {
        const std::size_t drop = kept_.size() - Ahead;
        droppedLineEnds_ += static_cast<std::uint64_t>(
            std::count_if(kept_.begin() + static_cast<std::ptrdiff_t>(keptPos_),
                          kept_.begin() + static_cast<std::ptrdiff_t>(drop),
                          [](char c) { return c == '\n' || c == '\r'; }));
        kept_.erase(0, drop);
        keptPos_ = 0;
        dropped_ = true;
    }
}

bool TInputDecoder::TakeRaw(std::uint64_t lineEnds, std::string& raw) {
    raw.clear();
    if (!keeping_) {
        return false;
    }
    const std::uint64_t taken = std::min(lineEnds, droppedLineEnds_);
    std::uint64_t left = lineEnds - taken;
    const char* const data = kept_.data();
    const char* const last = data + kept_.size();
    const char* at = data + keptPos_;
    for (; left > 0 && at != last; --left) {
        at = std::find_if(at, last, [](char c) { return c == '\n' || c == '\r'; });
        at += at == last ? 0 : 1;
    }
    std::size_t end = static_cast<std::size_t>(at - data);
    if (lineEnds == AllLineEnds) {
        end = kept_.size();
    }
    raw.assign(kept_, keptPos_, end - keptPos_);
    keptPos_ = end;
    if (keptPos_ > RawBytes && keptPos_ * 2 > kept_.size()) {
        kept_.erase(0, keptPos_);
        keptPos_ = 0;
    }
    const bool whole = !dropped_;
    dropped_ = false;
    droppedLineEnds_ = 0;
    return whole;
}

void TInputDecoder::Use(const TEncoding& encoding) {
    encoding_ = encoding;
    keeping_ = AsciiCompatible(encoding);
    if (encoding.Family == TEncoding::Utf8) {
        state_ = TState::Utf8;
        return;
    }
    iconv_ = iconv_open("UTF-8", encoding.IconvName.c_str());
    if (static_cast<iconv_t>(iconv_) == NoIconv) {
        iconv_ = nullptr;
        problem_ = FormatMessage(Tr("cannot decode {0}"), {encoding.Name()});
        state_ = TState::Ended;
        return;
    }
    state_ = TState::Iconv;
}

void TInputDecoder::Begin() {
    Fill(Utf8ByteOrderMark.size());
    const std::string_view start(raw_.data(), rawEnd_);
    const auto take = [&](std::string_view mark) {
        if (!start.starts_with(mark)) {
            return false;
        }
        rawPos_ += mark.size();
        byteOrderMark_ = true;
        return true;
    };
    if (named_) {
        TEncoding encoding = *named_;
        switch (encoding.Family) {
        case TEncoding::Utf8:
            take(Utf8ByteOrderMark);
            break;
        case TEncoding::Utf16:
            if (take(Utf16BeByteOrderMark)) {
                encoding.Family = TEncoding::Utf16Be;
                encoding.IconvName = "UTF-16BE";
            } else {
                take(Utf16LeByteOrderMark);
                encoding.Family = TEncoding::Utf16Le;
            }
            break;
        case TEncoding::Utf16Le:
            take(Utf16LeByteOrderMark);
            break;
        case TEncoding::Utf16Be:
            take(Utf16BeByteOrderMark);
            break;
        case TEncoding::Other:
            break;
        }
        Use(encoding);
        return;
    }
    if (take(Utf8ByteOrderMark)) {
        Use(TEncoding{});
    } else if (take(Utf16LeByteOrderMark)) {
        Use(TEncoding{TEncoding::Utf16Le, "UTF-16LE"});
    } else if (take(Utf16BeByteOrderMark)) {
        Use(TEncoding{TEncoding::Utf16Be, "UTF-16BE"});
    } else {
        state_ = TState::Ascii;
        keeping_ = true; // ASCII is the same in every encoding that could follow
    }
}

void TInputDecoder::Decide() {
    // The first byte of raw_ from rawPos_ is not ASCII. The rest of its line comes in before
    // the choice, and the choice is made on that line alone, so that a file and a pipe that
    // hands it out in other pieces are read the same way: that line's answer could not go out
    // before its end anyway, and a whole line of CP932 is seldom well-formed UTF-8, as a
    // character or two can be.
    // Where the line ends, from rawPos_; each read's bytes are looked at once.
    std::size_t lineEnd = 0;
    const auto findLineEnd = [this, &lineEnd] {
        const char* first = raw_.data() + rawPos_;
        const char* last = raw_.data() + rawEnd_;
        lineEnd = static_cast<std::size_t>(
            std::find_if(first + lineEnd, last, [](char c) { return c == '\n' || c == '\r'; }) -
            first);
        return lineEnd < rawEnd_ - rawPos_;
    };
    while (!findLineEnd() && !ended_ && rawEnd_ - rawPos_ < raw_.size()) {
        Fill(rawEnd_ - rawPos_ + 1);
    }
    // A run of well-formed characters before the first byte that is not says UTF-8 with a
    // stray part, which gets its message there; CP932 seldom makes more than a few of them by
    // chance (half-width kana pair up as two-byte ones).
    constexpr int ClearlyUtf8 = 8;
    int characters = 0;
    const std::string_view text(raw_.data() + rawPos_, lineEnd);
    for (std::size_t i = 0; i < text.size();) {
        const TUtf8Step step = ReadUtf8(text, i);
        if (!step.WellFormed) {
            // A line longer than raw_ may end inside a character.
            const bool cutByTheEnd =
                i + step.Length == text.size() && i > 0 && text.size() == raw_.size();
            if (!cutByTheEnd && characters < ClearlyUtf8) {
                std::uint64_t line = lines_;
                line +=
                    static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + i, '\n'));
                utf8Problem_ = FormatMessage(Tr("line {0}"), {std::to_string(line)});
                Use(TEncoding{TEncoding::Other, "CP932"});
                return;
            }
            break;
        }
        characters += step.Length > 1 ? 1 : 0;
        i += step.Length;
    }
    Use(TEncoding{});
}

void TInputDecoder::Fail(std::string_view what, std::string_view expected, std::size_t at) {
    // The message shows the first few bytes that could not be read, whatever the reads gave.
    const std::size_t offset = at - rawPos_;
    Fill(offset + 4);
    at = rawPos_ + offset;
    // TRANSLATORS: {1} says what the input is not, {2} shows its bytes, {3} what would do.
    problem_ = FormatMessage(
        Tr("line {0}: {1} {2} (expected {3})"),
        {std::to_string(lines_), what, Escaped(raw_.data() + at, rawEnd_ - at), expected});
    state_ = TState::Ended;
}

void TInputDecoder::CountLines(const char* text, std::size_t size) {
    lines_ += static_cast<std::uint64_t>(std::count(text, text + size, '\n'));
}

std::size_t TInputDecoder::PassAscii(char* buffer, std::size_t size) {
    std::size_t n = 0;
    while (n < size && rawPos_ < rawEnd_ && static_cast<unsigned char>(raw_[rawPos_]) < 0x80) {
        buffer[n++] = raw_[rawPos_++];
    }
    Keep(raw_.data() + rawPos_ - n, n);
    if (rawPos_ < rawEnd_ && n < size) {
        if (n > 0) {
            return n; // what came before the first other byte goes out first
        }
        Decide();
    }
    return n;
}

std::size_t TInputDecoder::PassUtf8(char* buffer, std::size_t size) {
    if (valid_ == 0) {
        // Checks all that has come in; what is well-formed goes out, up to the first byte that
        // is not or a character whose other bytes are still to come. Its lines are counted on
        // the way, for the line number of a message.
        const std::string_view text(raw_.data() + rawPos_, rawEnd_ - rawPos_);
        std::size_t i = 0;
        std::uint64_t lines = 0;
        const auto continuation = [&text](std::size_t at) {
            return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
        };
        while (i < text.size()) {
            // ASCII, and kana and kanji, the most of a Japanese file: a lead byte that takes
            // any two continuation bytes (E1..EC, EE, EF). The loop calls nothing, so that its
            // count of lines stays in a register; bench/csv_throughput.sh has what it gains.
            std::uint64_t runLines = 0;
            while (i < text.size()) {
                const auto lead = static_cast<unsigned char>(text[i]);
                if (lead < 0x80) {
                    runLines += lead == '\n' ? 1 : 0;
                    ++i;
                } else if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && continuation(i + 1) &&
                           continuation(i + 2)) {
                    i += 3;
                } else {
                    break;
                }
            }
            lines += runLines;
            if (i == text.size()) {
                break;
            }
            // The rest goes through the full table.
            const TUtf8Step step = ReadUtf8(text, i);
            if (!step.WellFormed) {
                break;
            }
            i += step.Length;
        }
        if (i == 0) {
            const TUtf8Step step = ReadUtf8(text, 0);
            const bool cut = step.Length == text.size() && !ended_ && text.size() < raw_.size();
            if (cut) {
                Fill(text.size() + 1);
                return 0;
            }
            if (Stopped()) {
                state_ = TState::Ended; // Ctrl+C or a failed read cut the character, not the file
                return 0;
            }
            if (named_) {
                Fail(Tr("not UTF-8"), Tr("UTF-8 text, as --encoding says, or another --encoding"),
                     rawPos_);
            } else {
                Fail(Tr("not UTF-8"),
                     Tr("UTF-8 throughout, as the lines before are; --encoding names another, such "
                        "as cp932"),
                     rawPos_);
            }
            return 0;
        }
        valid_ = i;
        validLines_ = lines;
    }
    const std::size_t n = std::min(valid_, size);
    std::memcpy(buffer, raw_.data() + rawPos_, n);
    Keep(raw_.data() + rawPos_, n);
    rawPos_ += n;
    if (n == valid_) {
        lines_ += validLines_;
        validLines_ = 0;
    } else {
        const auto counted = static_cast<std::uint64_t>(std::count(buffer, buffer + n, '\n'));
        lines_ += counted;
        validLines_ -= counted;
    }
    valid_ -= n;
    return n;
}

std::size_t TInputDecoder::Convert(char* buffer, std::size_t size) {
    // A character takes up to four bytes of UTF-8: a smaller buffer gets them a part at a time.
    if (size < 4) {
        std::array<char, 16> whole{}; // a character may decode to more than one
        const std::size_t produced = Convert(whole.data(), whole.size());
        const std::size_t n = std::min(size, produced);
        std::memcpy(buffer, whole.data(), n);
        pending_.assign(whole.data() + n, produced - n);
        return n;
    }
    char* in = raw_.data() + rawPos_;
    std::size_t inLeft = rawEnd_ - rawPos_;
    char* out = buffer;
    std::size_t outLeft = size;
    const std::size_t result = iconv(static_cast<iconv_t>(iconv_), &in, &inLeft, &out, &outLeft);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    const auto produced = static_cast<std::size_t>(out - buffer);
    Keep(raw_.data() + rawPos_, static_cast<std::size_t>(in - (raw_.data() + rawPos_)));
    rawPos_ = static_cast<std::size_t>(in - raw_.data());
    if (error == EILSEQ) {
        CountLines(buffer, produced);
        if (utf8Problem_.empty()) {
            Fail(FormatMessage(Tr("not {0}"), {encoding_.Name()}),
                 FormatMessage(Tr("{0} text, as --encoding says, or another --encoding"),
                               {encoding_.Name()}),
                 rawPos_);
        } else {
            Fail(FormatMessage(Tr("neither UTF-8 ({0}) nor CP932"), {utf8Problem_}),
                 Tr("UTF-8, UTF-16 with a byte-order mark or CP932; --encoding names another"),
                 rawPos_);
        }
        return produced;
    }
    if (produced == 0 && (error == EINVAL || inLeft == 0)) {
        // A character cut by the end of what has come in, or nothing left: read on.
        if (ended_) {
            if (inLeft > 0 && !Stopped()) {
                Fail(FormatMessage(Tr("the input ends inside a character of {0}"),
                                   {encoding_.Name()}),
                     Tr("whole characters"), rawPos_);
            } else {
                state_ = TState::Ended;
            }
            return 0;
        }
        Fill(inLeft + 1);
    }
    return produced;
}

std::size_t TInputDecoder::ReadSome(char* buffer, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if (!pending_.empty()) {
        const std::size_t n = std::min(size, pending_.size());
        std::memcpy(buffer, pending_.data(), n);
        pending_.erase(0, n);
        if (problem_.empty()) {
            CountLines(buffer, n);
        }
        return n;
    }
    for (;;) {
        if (state_ == TState::Start) {
            Begin();
            continue;
        }
        if (state_ == TState::Ended) {
            return 0;
        }
        if (rawPos_ == rawEnd_ && state_ != TState::Iconv) {
            if (ended_ || !Fill(1)) {
                state_ = TState::Ended;
                return 0;
            }
        }
        std::size_t n = 0;
        switch (state_) {
        case TState::Ascii:
            n = PassAscii(buffer, size);
            break;
        case TState::Utf8:
            n = PassUtf8(buffer, size);
            break;
        case TState::Iconv:
            if (rawPos_ == rawEnd_ && !Fill(1)) {
                state_ = TState::Ended;
                return 0;
            }
            n = Convert(buffer, size);
            break;
        default:
            break;
        }
        if (n > 0) {
            if (problem_.empty() && state_ != TState::Utf8) {
                CountLines(buffer, n); // PassUtf8 counts its own
            }
            return n;
        }
    }
}

} // namespace portena
