#pragma once

// Where a batch's bytes come from: a file descriptor (a file, a pipe, a terminal) or, in tests,
// a stream. A read gives what is there now rather than waiting for a whole block, so that rows
// trickling in through a pipe are answered as they come.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace portena {

// Why a source gives no more bytes.
enum class TInputEnd {
    Finished,    // the input ended (or has not, yet)
    Failed,      // a read failed for another reason than the end
    Undecodable, // bytes that the input's encoding cannot decode (see TInputDecoder)
    Interrupted, // Ctrl+C
};

class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to `size` bytes, at least one unless the input has ended; 0 at the end (and after a
    // failure or an interrupt). It may wait for them.
    std::size_t Read(char* buffer, std::size_t size) { return ReadSome(buffer, size); }
    // Why the reads ended, once a read has given 0.
    virtual TInputEnd Ending() const { return TInputEnd::Finished; }
    // The bytes as they came in of what the reads gave, up to its lineEnds-th CR or LF (all of
    // it for AllLineEnds) from the last call on; false where the source does not keep them,
    // as only a decoder does (see TInputDecoder).
    static constexpr std::uint64_t AllLineEnds = static_cast<std::uint64_t>(-1);
    virtual bool TakeRaw(std::uint64_t /*lineEnds*/, std::string& raw) {
        raw.clear();
        return false;
    }

protected:
    virtual std::size_t ReadSome(char* buffer, std::size_t size) = 0;
};

// A stream; each read takes what its buffer holds, or waits for one more byte.
class TStreamBytes final : public TByteSource {
public:
    explicit TStreamBytes(std::istream& in) : in_(in) {}
    TInputEnd Ending() const override { return failed_ ? TInputEnd::Failed : TInputEnd::Finished; }

protected:
    std::size_t ReadSome(char* buffer, std::size_t size) override;

private:
    std::istream& in_;
    bool failed_ = false;
};

// A file descriptor, read with read(2): what a pipe holds now, or a block of a file. An
// interrupt (Ctrl+C) while it waits ends the input.
class TFileBytes final : public TByteSource {
public:
    explicit TFileBytes(int fd) : fd_(fd) {}
    TInputEnd Ending() const override { return ending_; }
    // The size of the file when it is a regular one, else 0; and how much of it was read.
    std::uint64_t RegularFileSize() const;
    std::uint64_t BytesRead() const { return bytesRead_; }

protected:
    std::size_t ReadSome(char* buffer, std::size_t size) override;

private:
    int fd_;
    std::uint64_t bytesRead_ = 0;
    TInputEnd ending_ = TInputEnd::Finished;
};

} // namespace portena
