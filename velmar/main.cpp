#include <cstdio>

int main(int argc, char** argv) {
    (void)argv;
    if (argc < 2) {
        std::printf("Usage: Velmar <conf_file> [output_file]\n");
        return 0;
    }
    return 0;
}
