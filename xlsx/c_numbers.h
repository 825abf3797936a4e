// While one lives, this thread formats and reads numbers in the C locale,
// whatever LC_NUMERIC the program set: libxlsxwriter prints its numbers
// with printf, which would write "4,35" under a German locale.
#pragma once

namespace xlsx {

class CNumbers {
public:
    CNumbers();
    ~CNumbers();
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    void* saved_ = nullptr;
    void* own_ = nullptr;
    int mode_ = 0;
};

}  // namespace xlsx
