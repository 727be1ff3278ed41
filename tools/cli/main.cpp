#include <cstdio>

int main() {
    std::puts("zelmor-cli");
    return 0;
}
