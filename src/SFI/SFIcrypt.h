// Unix password hashing: the MD5-based "$1$" scheme and the traditional DES-based crypt(3).
// Salts that the functions make themselves come from the operating system's random source.
#pragma once

class COLstring;

// "./" followed by the digits, the capital letters and the small letters: the characters of
// both hash forms.
extern const COLstring SFIcryptAlphabet;

// Result replaced by "$1$", the salt (its first 8 characters, taken as they are: "$" has no
// special meaning), "$" and the 22 hash characters. A null Salt makes a random one of 8
// characters from SFIcryptAlphabet.
void SFIcryptMd5(const COLstring& Password, const COLstring* Salt, COLstring& Result);

// Result replaced by the 13-character DES hash: the salt's first two characters and 11 hash
// characters. Only the first 8 bytes of the password count. A null Salt makes a random one
// from "a"-"z", "A"-"Z", "0"-"9", "." and "/"; a given salt needs two characters below 0x80
// (COLerror 0x80000100 otherwise).
void SFIcryptDes(const COLstring& Password, const COLstring* Salt, COLstring& Result);
