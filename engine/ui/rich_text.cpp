/*
 * Splits label markup into styled runs in one left-to-right scan. ParseRichText passes literal
 * text to Parser::Append whenever it meets '<', then lets Parser::Tag consume a tag or leave the
 * '<' as text. The open colours and the bold depth in Parser decide the style of a piece as it is
 * appended, so text must be flushed before a tag changes them. StripRichText joins the runs of the
 * same parse, so the two agree on what counts as a tag.
 */
#include "engine/ui/rich_text.h"

namespace eng::ui {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa" -> colour; alpha stays `alpha` when not given.
bool ParseHexColor(std::string_view s, float alpha, Vec4& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float ch[4] = {0.f, 0.f, 0.f, alpha};
    // Steps over the hex pairs: for "#ff8000" i is 0, 2, 4, and the pair "80" gives 128 / 255,
    // about 0.5. The accepted lengths, 7 and 9, keep s[i + 2] in range.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = float(hi * 16 + lo) / 255.f;
    }
    out = Vec4(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

struct Parser {
    const Vec4 base;
    const bool baseBold;
    std::vector<Vec4> colors;
    int boldDepth = 0;
    std::vector<TextRun> runs;

    void Append(std::string_view s) {
        if (s.empty()) return;
        const Vec4 c = colors.empty() ? base : colors.back();
        const bool b = baseBold || boldDepth > 0;
        if (!runs.empty() && runs.back().color == c && runs.back().bold == b)
            runs.back().text.append(s);
        else
            runs.push_back({std::string(s), c, b});
    }

    // Handles a tag at the start of `s` (which begins with '<'); returns its length, 0 if it is
    // not a tag this subset knows (it is then literal text).
    size_t Tag(std::string_view s) {
        const auto close = s.find('>');
        if (close == std::string_view::npos) return 0;
        const std::string_view tag = s.substr(1, close - 1);
        if (tag == "b") {
            ++boldDepth;
            return close + 1;
        }
        if (tag == "/b") {
            if (boldDepth == 0) return 0;
            --boldDepth;
            return close + 1;
        }
        if (tag == "/color") {
            if (colors.empty()) return 0;
            colors.pop_back();
            return close + 1;
        }
        constexpr std::string_view kColor = "color=";
        if (tag.substr(0, kColor.size()) == kColor) {
            std::string_view v = tag.substr(kColor.size());
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            Vec4 c;
            // A malformed colour pushes nothing, so its later "</color>" closes an outer colour or
            // stays literal.
            if (!ParseHexColor(v, base.a, c)) return 0;
            colors.push_back(c);
            return close + 1;
        }
        return 0;
    }
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const Vec4& base, bool bold) {
    Parser p{base, bold, {}, 0, {}};
    size_t literalStart = 0, i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            p.Append(text.substr(literalStart, i - literalStart));
            if (const size_t n = p.Tag(text.substr(i))) {
                i += n;
                literalStart = i;
                continue;
            }
            // Not a tag: the '<' starts the next literal piece. The style has not changed, so
            // Append joins that piece to the run before it.
            literalStart = i;
        }
        ++i;
    }
    p.Append(text.substr(literalStart));
    return p.runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& r : ParseRichText(text, Vec4(1.f), false)) out += r.text;
    return out;
}

}  // namespace eng::ui
