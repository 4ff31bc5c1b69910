/*
 * Swaps std::cout's buffer for a string buffer while the object lives and puts the previous buffer
 * back in the destructor. maskTimeStamps replaces each asctime stamp with a placeholder of the
 * same width, so captured text can be compared.
 */
#include "support/ConsoleCapture.h"

#include <iostream>
#include <regex>

const char* const kTimeStamp = "Www Mmm dd hh:mm:ss yyyy ";

ConsoleCapture::ConsoleCapture() : m_previous(std::cout.rdbuf(m_buffer.rdbuf())) {}

ConsoleCapture::~ConsoleCapture() { std::cout.rdbuf(m_previous); }

std::string ConsoleCapture::take() {
  std::string text = m_buffer.str();
  m_buffer.str("");
  return text;
}

std::string maskTimeStamps(const std::string& text) {
  static const std::regex stamp(
      "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] "
      "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4} ");
  return std::regex_replace(text, stamp, kTimeStamp);
}
