#pragma once

// Where a batch's bytes come from: a file descriptor (a file, a pipe, a terminal) or, in tests,
// a stream. A read gives what is there now rather than waiting for a whole block, so that rows
// trickling in through a pipe are answered as they come.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>

namespace portena {

class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to `size` bytes, at least one unless the input has ended; 0 at the end (and after a
    // failure or an interrupt). Runs the hook first, since the read may wait.
    std::size_t Read(char* buffer, std::size_t size) {
        if (beforeRead_) {
            beforeRead_();
        }
        return ReadSome(buffer, size);
    }
    // A read failed for another reason than the end of the input.
    virtual bool Failed() const { return false; }
    // Called before every read: a batch writes out the rows it has answered, so that nobody
    // waits for an answer while the program waits for more input.
    void SetBeforeRead(std::function<void()> hook) { beforeRead_ = std::move(hook); }

protected:
    virtual std::size_t ReadSome(char* buffer, std::size_t size) = 0;

private:
    std::function<void()> beforeRead_;
};

// A stream; each read takes what its buffer holds, or waits for one more byte.
class TStreamBytes final : public TByteSource {
public:
    explicit TStreamBytes(std::istream& in) : in_(in) {}
    bool Failed() const override { return failed_; }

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
    bool Failed() const override { return failed_; }
    // The size of the file when it is a regular one, else 0; and how much of it was read.
    std::uint64_t RegularFileSize() const;
    std::uint64_t BytesRead() const { return bytesRead_; }

protected:
    std::size_t ReadSome(char* buffer, std::size_t size) override;

private:
    int fd_;
    std::uint64_t bytesRead_ = 0;
    bool failed_ = false;
};

} // namespace portena
