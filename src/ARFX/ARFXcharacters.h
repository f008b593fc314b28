// ARFXcharacters: the characters of a definition document and the engine's bytes for them. The
// XML reader hands the document's characters on as UTF-8, whatever encoding it declares; the
// engine holds each text in its text mode (XMLtextMode.h): in 8-bit text each character up to
// U+00FF is the byte of its value and a higher one cannot be held, in UTF-8 text each character
// is its UTF-8 bytes. In both, U+E001 to U+E01F are the writer's stand-ins for the control bytes
// 0x01 to 0x1F, which XML cannot hold, and read back as those bytes. U+E000 would stand for the
// zero byte, which no text of the engine holds (its texts reach hosts and the compiler as C
// text, which ends there): a document that holds it is refused, as the writer never writes it.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

// The engine's bytes for the document text Utf8 (Size bytes of well-formed UTF-8). False, with
// the first character the mode cannot hold in Refused, when 8-bit text cannot hold one or the
// text holds U+E000.
bool ARFXengineText(const char* pUtf8, int32_t Size, bool Utf8Text, COLstring& Text,
                    uint32_t& Refused);
// The document text Utf8 as UTF-8 whatever the mode, the stand-ins read back as control bytes.
// False, with U+E000 in Refused, when it holds that character.
bool ARFXcharacterText(const char* pUtf8, int32_t Size, COLstring& Text, uint32_t& Refused);
// Why a text that holds the character Refused (an answer of the two above) is refused, for a
// load error: "the character U+20AC, which the engine's 8-bit text cannot hold as one byte
// (...)".
COLstring ARFXrefusedCharacterText(uint32_t Refused);
// The document text Utf8 for an error message in the engine's text mode: a character 8-bit
// text cannot hold is written as Python writes its escape ("\u20ac").
COLstring ARFXmessageText(const char* pUtf8, int32_t Size, bool Utf8Text);

// The UTF-8 characters for the document of Text, which is UTF-8 when Utf8 is set and 8-bit text
// (one byte a character) otherwise. False, with the offset of the first byte that cannot be
// written in RefusedAt (ARFXfirstUnwritable), when Text holds one.
bool ARFXdocumentText(const COLstring& Text, bool Utf8, COLstring& Characters, int32_t& RefusedAt);
// The offset of the first byte of Text that a document cannot hold, or Text's size when there is
// none. No text holds the zero byte (only an archive file can give one). 8-bit text (Utf8
// clear) holds every other byte; UTF-8 text cannot hold a byte that is no part of a UTF-8
// character, nor a character U+E000 to U+E01F, which would read back as a stand-in, nor U+FFFE
// or U+FFFF, which are no characters of XML 1.0, so that no reader (this one included) reads
// the document.
int32_t ARFXfirstUnwritable(const COLstring& Text, bool Utf8);
// What Text holds at Offset (an answer of ARFXfirstUnwritable) and why a document cannot hold it,
// for an error text: "at its byte 1, the byte 0xFC, which is no part of a UTF-8 character: with
// _VXMoptimizeForUtf8 on, every text of a definition is UTF-8". Utf8Text: the engine's text mode
// made Text UTF-8; else Text is 8-bit text, or a script that declares UTF-8.
COLstring ARFXunwritableText(const COLstring& Text, int32_t Offset, bool Utf8Text);
