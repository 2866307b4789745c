#ifndef DECODE_DECODER_H_
#define DECODE_DECODER_H_

#include <cstdint>
#include <string>

std::int16_t decode_file(const std::string& input_name, std::string& output_name);

#endif  // DECODE_DECODER_H_
