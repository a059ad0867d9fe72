#pragma once

// A byte source for the tests of the CSV stream: the bytes of a string handed out in reads of
// `piece` bytes at most, as a pipe gives them, ending for the reason `ending` says.

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "cli/Input.h"

namespace portena {

class TChunks final : public TByteSource {
public:
    TChunks(std::string bytes, std::size_t piece, TInputEnd ending = TInputEnd::Finished)
        : bytes_(std::move(bytes)), piece_(piece), ending_(ending) {}
    TInputEnd Ending() const override {
        return pos_ == bytes_.size() ? ending_ : TInputEnd::Finished;
    }
    std::size_t Reads() const { return reads_; }

protected:
    std::size_t ReadSome(char* buffer, std::size_t size) override {
        ++reads_;
        const std::size_t n = std::min({size, piece_, bytes_.size() - pos_});
        std::copy_n(bytes_.data() + pos_, n, buffer);
        pos_ += n;
        return n;
    }

private:
    std::string bytes_;
    std::size_t piece_;
    TInputEnd ending_;
    std::size_t pos_ = 0;
    std::size_t reads_ = 0;
};

} // namespace portena
