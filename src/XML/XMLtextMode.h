#pragma once
// The engine's text mode, process-wide: how the characters of an XML document become the bytes
// of a message and back. Off (the default), text is 8-bit: each character from U+0000 to U+00FF
// is the byte of that value, and a higher one cannot be held. On (_VXMoptimizeForUtf8), text is
// UTF-8: each character is its UTF-8 bytes.

void XMLsetUtf8Text(bool On);
bool XMLutf8Text();
