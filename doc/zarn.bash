# bash completion for zarn: its commands, their options, the formats of export and import, and the
# applications for --app.
_zarn() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  }
  # Offers words, one a line, keeping the blanks inside each (file names hold them).
  _zarn_offer() {
    local IFS=$'\n'
    COMPREPLY+=($(compgen -W "$1" -- "$cur"))
  }
  _zarn_files() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY+=($(compgen -f -- "$cur"))
  }
  COMPREPLY=()
  local commands="apps find import export print reorganize check"
  local options="--mono --reorganize --keys --check --help --version --show-form --show-help --show-codes"
  if [[ $cword -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$commands $options" -- "$cur"))
    return
  fi
  case $prev in
    --app)
      # The names zarn apps lists (with their drive when they have one).
      _zarn_offer "$(zarn apps 2>/dev/null | awk -F'\t' '$4 != "" {print $3}')"
      return ;;
    --format)
      case ${words[1]} in
        export) COMPREPLY=($(compgen -W "exchange json jsonl csv markdown" -- "$cur")) ;;
        import) COMPREPLY=($(compgen -W "exchange json jsonl csv" -- "$cur")) ;;
      esac
      return ;;
    --check|check|-o|--output|import|--strict)
      _zarn_files
      return ;;
    --where|--from|--to|--text|--lines|--show-form|--show-help)
      return ;;
  esac
  case ${words[1]} in
    apps) COMPREPLY=($(compgen -W "--help" -- "$cur")) ;;
    find) COMPREPLY=($(compgen -W "--app --where --from --to --text --json --help" -- "$cur")) ;;
    import)
      COMPREPLY=($(compgen -W "--app --format --strict --help" -- "$cur"))
      _zarn_files ;;
    export) COMPREPLY=($(compgen -W "--app --format --collection --current --where --from --to --text --no-headers --backslash-lines --include --lines --plain -o --output --help" -- "$cur")) ;;
    print) COMPREPLY=($(compgen -W "--app --collection --current --where --from --to --text -o --output --help" -- "$cur")) ;;
    reorganize) COMPREPLY=($(compgen -W "--app --yes --help" -- "$cur")) ;;
    check) _zarn_files ;;
    *) COMPREPLY=($(compgen -W "$options" -- "$cur")) ;;
  esac
}
complete -F _zarn zarn
