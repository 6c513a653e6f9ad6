#pragma once
// The application's identity and fixed build settings, as literals.

#include <string_view>

inline constexpr std::string_view product_name_text = "Sorbenta";
inline constexpr std::string_view version_text = "0.1.0";
inline constexpr std::string_view identifier_text = "org.morvane.sorbenta";
// The local development server's address; recorded, never opened.
inline constexpr std::string_view development_url_text = "http://localhost:1420/";
// Where the embedded start-page files were taken from at build time.
inline constexpr std::string_view frontend_directory_text = "../dist";
inline constexpr std::string_view deep_link_scheme = "sorbenta";
