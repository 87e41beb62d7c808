// The compression of VBA projects: the dir stream and every module's source are stored as a
// compressed container of chunks of at most 4096 bytes each.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace stubsmith {

/// Decompresses a compressed container (signature byte 0x01, then chunks). Refuses, with the
/// offset of the fault in the message, anything a writer cannot have made: a wrong signature,
/// a chunk whose header is not marked as one, a chunk that ends past the data, a copy token
/// reaching before the start of its chunk, or a chunk that decompresses to more than 4096
/// bytes. An empty container (the signature alone) gives an empty text.
Result<std::string> DecompressContainer(std::string_view compressed);

/// Compresses `bytes` into a container that DecompressContainer reads back. Each chunk holds
/// 4096 bytes of the text (the last one the rest); a chunk that compression would not make
/// smaller is stored raw, and a raw last chunk is padded with zero bytes to 4096, as the
/// format requires of raw chunks. Deterministic: the same text always gives the same bytes.
std::string CompressContainer(std::string_view bytes);

}  // namespace stubsmith
