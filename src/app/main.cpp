#include "app/executar_app.hpp"

int main(int argc, char** argv) { return trelvo::app::executar_app(argc, argv); }
