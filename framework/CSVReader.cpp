/*
 * Strips carriage returns and cuts text at a separator for the CSV table reader.
 */
#include "framework/CSVReader.h"

std::string CSVReader::StripCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// The pieces are views into text, so the characters behind it must outlive them.
std::vector<std::string_view> CSVReader::Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
