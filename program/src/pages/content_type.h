// The content type of a served file.
#pragma once

#include <string>
#include <string_view>

namespace vsi {

// Taken from the bytes where they show their kind (an HTML document, a JPEG
// or a PNG image). The extension of `page_path` decides instead when the
// bytes show nothing of their kind or the path ends with ".svg"; an
// extension missing from the table gives "text/html".
std::string content_type_of(std::string_view bytes, std::string_view page_path);

}  // namespace vsi
