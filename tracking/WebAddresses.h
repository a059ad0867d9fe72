#pragma once

#include <string_view>

namespace portena {

// Every web address the program hands to the browser is built from these; docs/web-addresses.md
// lists them.
// Scheme and host of the carrier's web site; pages are this followed by their path.
inline constexpr std::string_view CarrierWebServer = "http://www.post.japanpost.jp";
inline constexpr std::string_view CarrierHomePagePath = "/index.html";
inline constexpr std::string_view CarrierTrackingPagePath = "/tsuiseki/parcel/index.html";
// Host of the carrier's parcel-tracking server (requests: /cgi-bin/parcel-detail?tr_num=...).
inline constexpr std::string_view TrackingHost = "trackings.post.japanpost.jp";
// The maker's home page. The maker has no domain of its own, so this names a host under the
// reserved top-level domain ".example", which is never delegated: nobody can register it and
// put a page of their own behind the menu item.
inline constexpr std::string_view MakerHomePage = "http://portena.example/";

} // namespace portena
