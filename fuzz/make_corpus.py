#!/usr/bin/env python3
"""Writes the seed corpus of the text-path fuzzer into fuzz/corpus/.

Each seed is one byte of options followed by the text as UTF-16LE; lone surrogates are written
as raw code units. Options: 0 = the engine's limits and the first utterance synthesised to
audio, 2 = the engine's limits and flite's front end only, 0x0b = small limits (hard cuts);
0x80 and 0x90 force a Pico or an eSpeak NG voice (see below).
The file_ seeds are a text file's bytes instead (an odd number of them), read as the editor
reads a file.
"""
import os
import struct

def units(text):
    return b"".join(struct.pack("<H", u) for u in text)

def utf16(s):
    return s.encode("utf-16-le")

seeds = {
    "prose": utf16("The quick brown fox jumps over the lazy dog. Mr. Smith met Dr. Jones at "
                   "3.14 p.m.; then they left! \"Really?\" she asked.\r\n\r\nA new paragraph, "
                   "with clauses: one, two (three) - four."),
    "numbers": utf16("1234567890 3.14159 -42 1,000,000 $19.99 25% 1st 2nd 3rd 1/2 12:30:59 "
                     "2026-12-15 0x1F 1e10 +44 20 7946 0000 IV MMXXVI 007 .5 5. 1.2.3.4"),
    "urls": utf16("https://www.quorvel.example/path/to/page?q=1&x=y#frag "
                  "mailto:someone@quorvel.example ftp://files.quorvel.example/a.tar.gz "
                  "C:\\Windows\\system32\\file.txt www.example.org/~user/"),
    "symbols": utf16("@#$%^&*()_+=[]{}|\\<>~` ... !!! ??? --- ''' \"\"\" ;;; ::: ,,, "
                     "(((( )))) <b>bold</b> &amp; a.b.c. U.S.A. e.g. i.e. etc."),
    "controls": utf16("a\x00b\x01c\x07d\x08e\tf\x0bg\x0ch\x1bi\x7fj\r\nk\rl\nm\x85n\u2028o\u2029p"),
    "long_words": utf16(" ".join(["word"] * 400)),
    "one_token": utf16("a" * 1500),
    "digits": utf16("9" * 600),
    "surrogates": units([0x61, 0xD800, 0x62, 0xDC00, 0x63, 0xDC00, 0xD800, 0x64, 0xD83D, 0xDE00,
                         0xFFFF, 0xFFFE, 0xFEFF, 0x65, 0xDBFF]),
    "accents": utf16("Caf\u00e9 na\u00efve Stra\u00dfe \u0152uvre \u201cquoted\u201d \u2014 "
                     "wait\u2026 \u20ac5 \u00a33 20\u00b0 x\u00b2 3\u00d74 8\u00f72 \u00c6sir "
                     "\u0141\u00f3d\u017a e\u0301 soft\u00adhyphen"),
    "scripts": utf16("\u4e2d\u6587 \u0416\u0443\u043a \u05e9\u05dc\u05d5\u05dd "
                     "\u0645\u0631\u062d\u0628\u0627 \u0928\u092e\u0938\u094d\u0924\u0947"),
    "mixed_scripts": utf16("The old \u03c3\u03c0\u03af\u03c4\u03b9 house \u0434\u043e\u043c stands "
                           "\U0001F3E0\U0001F600 on the hill \ue000\u2014 x \u2264 5 \u2265 3 \u2260 4 "
                           "\u2192 \u00b1 2\u20135 \u2212" "1 20\u00b0C \u2026 \u00abvoil\u00e0\u00bb l\u2019\u00e9t\u00e9."),
}
# Pico's languages: chosen by the guess (option 0) and, 0x80 | voice << 5, forced.
seeds.update({
    "german": utf16("Die Kinder spielten im Garten, bis es dunkel wurde. Um 3.14 Uhr kam Dr. M\u00fcller "
                    "mit 1.000.000 \u20ac zur\u00fcck \u2013 \u201eWirklich?\u201c fragte sie.\r\n\r\n"
                    "Stra\u00dfe, \u00c4rger, \u00d6l, \u00fcber."),
    "french": utf16("Les enfants ont jou\u00e9 dans le jardin jusqu'\u00e0 la nuit. \u00ab Vraiment ? \u00bb "
                    "demanda-t-elle \u00e0 l'\u00e9cole, le 1er mai 2026, \u00e0 9 h 30."),
    "spanish": utf16("\u00bfLos ni\u00f1os jugaron en el jard\u00edn hasta que se hizo de noche? "
                     "\u00a1S\u00ed! El 25 de diciembre de 2026, a las 10:30."),
    "italian": utf16("I bambini hanno giocato in giardino finch\u00e9 non \u00e8 diventato buio. "
                     "Perch\u00e9? Il 3 maggio, alle 18.45, citt\u00e0 e universit\u00e0."),
})
# The languages the guess tells besides Pico's: their letters, scripts and word forms.
seeds.update({
    "languages": utf16("Dzi\u0119kuj\u0119 bardzo! \u0158ekl mi, \u017ee se ozve. \u010eakujem pekne. "
                       "Eu estou a fazer o jantar; ele disse-me que o ac\u00e1d\u00e9mico Ant\u00f3nio veio. "
                       "Va ser la millor pel\u00b7l\u00edcula. \u0130zmir'de do\u011fdu. Sz\u00e9p \u0151sz. "
                       "Ora\u0219ul \u021bine. Hvala lijepo, mjesto i mesto.\r\n\r\n"
                       "\u041f\u0440\u0438\u0432\u0456\u0442! \u0404 \u0407 \u0490. \u0402\u043e\u0440\u0452\u0435 "
                       "\u0458\u0435 \u0434\u043e\u0448\u0430\u043e. \u042d\u0442\u043e \u044a\u0433\u044a\u043b. "
                       "\u0395\u03c5\u03c7\u03b1\u03c1\u03b9\u03c3\u03c4\u03ce \u1f00\u03c1\u03c7\u03ae. "
                       "\u00c5 \u00c6 \u00d8 \u00e6\u00f8\u00e5 \u1ea0\u1ec7t"),
})
# eSpeak NG's languages: chosen by the guess and, 0x90 with the voice's index in bits 1-3 and
# 5-6 (the order of TLanguage from Polish), forced.
seeds.update({
    "polish": utf16("Dzieci bawiły się w ogrodzie, aż zrobiło się ciemno. "
                    "W 2026 roku, o 10:30, pan dr Kowalski zapłacił 1 000 000 zł. „Naprawdę?”"),
    "russian": utf16("Дети играли в саду, "
                     "пока не стемнело. "
                     "Hello, world! 25 декабря."),
    "greek": utf16("Τα παιδιά έπαιζαν "
                   "στον κήπο; 3,14 €"),
    "polish_scripts": utf16("Dzie\u0144 dobry \u4e2d\u6587 \u3105\u3106 \ud55c\uad6d\uc5b4 \u30ab\u30bf "
                            "\u0627\u0644\u0639 \u05e2\u05d1 \u0939\u093f \u0e44\u0e17 \u10e5\u10d0 \U0001f600, do widzenia."),
    "czech": utf16("Děti si hrály na zahradě, dokud se nesetmělo. Řeřicha, 1. 5. 2026."),
})
espeak_forced = {"polish": 0x90, "polish_scripts": 0x90, "russian": 0x98, "greek": 0xba, "czech": 0x9c,
                 "controls": 0x90, "surrogates": 0x98, "numbers": 0xba, "symbols": 0x9c}
pico_forced = {"mixed_scripts": 0xa0, "symbols": 0x80, "numbers": 0xa0, "surrogates": 0xc0, "controls": 0xe0, "long_words": 0x80}

to_audio = {"prose", "numbers", "accents", "surrogates"}
small_limits = {"prose", "accents", "one_token", "symbols"}

# Text files, as the editor reads them: an odd number of bytes after the option byte.
def file_seed(data):
    return data if len(data) % 2 else data + b"\n"

files = {
    "file_utf8": file_seed("Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144.\n\u2264 5 \u20ac \U0001F600\r\n".encode("utf-8")),
    "file_invalid_utf8": file_seed(b"caf\xc3\xa9 \xc0\xaf \xed\xa0\x80 \xff\rend \xe2\x82"),
    "file_utf16_mark": file_seed(b"\xff\xfe" + utf16("Gr\u00fc\u00dfe\nzwei\r") + b"\x00\xd8"),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)
for name, text in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write((b"\x00" if name in to_audio else b"\x02") + text)
    if name in pico_forced:
        with open(os.path.join(here, name + "_pico"), "wb") as f:
            f.write(bytes([pico_forced[name]]) + text)
    if name in espeak_forced:
        with open(os.path.join(here, name + "_espeak"), "wb") as f:
            f.write(bytes([espeak_forced[name]]) + text)
    if name in small_limits:
        with open(os.path.join(here, name + "_small"), "wb") as f:
            f.write(b"\x0b" + text)
for name, data in files.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(b"\x02" + data)
