#pragma once
// The metadata of one image as an XML document, written by export and applied back by import.

#include "core/ImageInfo.h"
#include "toolkit/SysUtils.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovrel::app {

/// A document whose content cannot be imported, or an image that could not be rewritten.
class EXmlImportError : public toolkit::Exception {
public:
    using toolkit::Exception::Exception;
    EXmlImportError(std::string message, std::vector<std::uint32_t> unwrittenIds);

    /// The tags of the items that could not be written, when they are why the image was left as it was.
    [[nodiscard]] const std::vector<std::uint32_t>& GetUnwrittenIds() const noexcept { return FUnwrittenIds; }

private:
    std::vector<std::uint32_t> FUnwrittenIds;
};

/// Writes the image's file name and metadata items to fileName, replacing an existing file. Raises
/// toolkit::EXMLDocError when the file cannot be written.
void ExportXml(const core::TVekImageInfo& info, const std::string& fileName);

/// Replaces the image's metadata by the document's items and rewrites the image file. The whole document
/// is checked first: on any error (toolkit::EXMLDocError for an unreadable or refused document,
/// EXmlImportError for its content, values of more than 16 MiB together, or a failed save; running out of
/// memory included) the image object and its file are left as they were. An item that cannot be written
/// (the tag 65535, which marks no item; a tag, type or length the image refuses or its file has no place
/// for) fails the import with EXmlImportError naming it.
void ImportXml(const std::string& fileName, core::TVekImageInfo& info);

}  // namespace ovrel::app
