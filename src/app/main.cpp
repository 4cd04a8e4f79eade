#include "app/executar_app.hpp"

int main(int argc, char** argv) { return trelvo::executar_app(argc, argv); }
