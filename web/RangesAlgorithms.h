#pragma once

// The range algorithms of C++20 that the engine and portena-quote call, for the C++ library of
// Debian's emscripten (libc++ 14), which has the rest of <ranges> but not these yet. The web
// build puts this header before every source file (-include), so that the same sources build
// for the browser as for the command line; with a library that has them it adds nothing.

#include <algorithm>
#include <functional>
#include <iterator>
#include <ranges>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

namespace std::ranges {

inline constexpr struct {
    template <class Range, class Pred> constexpr bool operator()(Range&& range, Pred pred) const {
        return std::all_of(ranges::begin(range), ranges::end(range), std::move(pred));
    }
} all_of{};

inline constexpr struct {
    template <class Range, class Pred> constexpr bool operator()(Range&& range, Pred pred) const {
        return std::any_of(ranges::begin(range), ranges::end(range), std::move(pred));
    }
} any_of{};

inline constexpr struct {
    template <class Range, class Pred> constexpr bool operator()(Range&& range, Pred pred) const {
        return std::none_of(ranges::begin(range), ranges::end(range), std::move(pred));
    }
} none_of{};

inline constexpr struct {
    template <class Range, class Value>
    constexpr auto operator()(Range&& range, const Value& value) const {
        return std::count(ranges::begin(range), ranges::end(range), value);
    }
} count{};

inline constexpr struct {
    template <class Range, class Pred> constexpr auto operator()(Range&& range, Pred pred) const {
        return std::count_if(ranges::begin(range), ranges::end(range), std::move(pred));
    }
} count_if{};

inline constexpr struct {
    template <class Range, class Value>
    constexpr auto operator()(Range&& range, const Value& value) const {
        return std::find(ranges::begin(range), ranges::end(range), value);
    }
} find{};

inline constexpr struct {
    template <class Range, class Pred> constexpr auto operator()(Range&& range, Pred pred) const {
        return std::find_if(ranges::begin(range), ranges::end(range), std::move(pred));
    }
} find_if{};

inline constexpr struct {
    template <class Range, class Value, class Less = std::less<>>
    constexpr auto operator()(Range&& range, const Value& value, Less less = {}) const {
        return std::lower_bound(ranges::begin(range), ranges::end(range), value, std::move(less));
    }
} lower_bound{};

inline constexpr struct {
    template <class Range, class Value, class Less = std::less<>>
    constexpr auto operator()(Range&& range, const Value& value, Less less = {}) const {
        return std::upper_bound(ranges::begin(range), ranges::end(range), value, std::move(less));
    }
} upper_bound{};

} // namespace std::ranges

#endif
