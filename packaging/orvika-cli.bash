# bash completion for orvika-cli
_orvika_cli() {
  local cur prev
  shopt -s extglob
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "example forward invert occam layers plot convert ensemble survey dplus tensor shift --help --version" -- "$cur"))
    return
  fi
  case $prev in
    --plot) COMPREPLY=($(compgen -f -X '!*.@(png|svg|pdf)' -- "$cur") $(compgen -d -- "$cur")); return ;;
    --model-out|--response-out) COMPREPLY=($(compgen -f -X '!*.csv' -- "$cur") $(compgen -d -- "$cur")); return ;;
    --scale) COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur")); return ;;
    --per-decade) COMPREPLY=($(compgen -W "5 6 7 8 9 10" -- "$cur")); return ;;
    --step-length) COMPREPLY=($(compgen -W "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0" -- "$cur")); return ;;
    --edi) COMPREPLY=($(compgen -f -X '!*.edi' -- "$cur") $(compgen -d -- "$cur")); return ;;
    --tem) COMPREPLY=($(compgen -f -X '!*.tem' -- "$cur") $(compgen -d -- "$cur")); return ;;
    --to) COMPREPLY=($(compgen -W "edi" -- "$cur")); return ;;
    --limits) COMPREPLY=($(compgen -W "data" -- "$cur")); return ;;
    --engine) COMPREPLY=($(compgen -W "exact fast" -- "$cur")); return ;;
    --layers) [[ ${COMP_WORDS[1]} == layers || ${COMP_WORDS[1]} == survey ]] && COMPREPLY=($(compgen -W "auto 1 2 3 4 5 6 7 8" -- "$cur")); return ;;
    --use) COMPREPLY=($(compgen -W "rho phase both" -- "$cur")); return ;;
    --roughness) COMPREPLY=($(compgen -W "first second" -- "$cur")); return ;;
    --method) COMPREPLY=($(compgen -W "teaching occam ensemble layers" -- "$cur")); return ;;
    --mode) COMPREPLY=($(compgen -W "xy yx det berdichevsky ssq" -- "$cur")); return ;;
    --rotate) COMPREPLY=($(compgen -W "strike" -- "$cur")); return ;;
    --out) if [[ ${COMP_WORDS[1]} == plot ]]; then COMPREPLY=($(compgen -f -X '!*.@(png|svg|pdf)' -- "$cur") $(compgen -d -- "$cur"))
           else COMPREPLY=($(compgen -f -X '!*.csv' -- "$cur") $(compgen -d -- "$cur")); fi; return ;;
    --samples) COMPREPLY=($(compgen -f -X '!*.csv' -- "$cur") $(compgen -d -- "$cur")); return ;;
    --models) COMPREPLY=($(compgen -W "teaching nb smooth dplus ensemble teaching,nb,smooth,dplus" -- "$cur")); return ;;
    --section) COMPREPLY=($(compgen -f -X '!*.@(png|svg|pdf)' -- "$cur") $(compgen -d -- "$cur")); return ;;
    --initial-rho) [[ ${COMP_WORDS[1]} == survey ]] && COMPREPLY=($(compgen -W "auto" -- "$cur")); return ;;
    --rho|--thickness|--steps|--rho-min|--rho-max|--exclude|--include|--noise|--seed|--loop-radius|--loop-side|--error-floor|--static-shift|--max-error|--jobs|--shard|--target|--rho-floor|--phase-floor|--max-iterations|--iterations|--chains|--max-layers|--burn-in|--thin|--temperatures|--max-temperature|--budget|--max-points|--fix|--margin|--depth-max|--radius|--band|--tolerance) return ;;
  esac
  local options
  case ${COMP_WORDS[1]} in
    forward) options="--rho --thickness --per-decade --engine --csv --json --plot --scale --edi --tem --loop-radius --loop-side --noise --seed --help" ;;
    invert) options="--example --steps --initial-rho --rho-min --rho-max --limits --step-length --exclude --include --max-error --auto-exclude --no-auto-exclude --exclude-non-1d --engine --mode --rotate --error-floor --static-shift --model-out --response-out --json --bound --plot --scale --max-points --help" ;;
    occam) options="--example --layers --target --use --rho-floor --phase-floor --max-iterations --roughness --exclude --include --max-error --auto-exclude --no-auto-exclude --exclude-non-1d --mode --rotate --error-floor --static-shift --model-out --response-out --json --bound --tem --estimate-shift --plot --scale --max-points --help" ;;
    layers) options="--layers --fix --margin --target --use --rho-floor --phase-floor --exclude --include --max-error --auto-exclude --no-auto-exclude --exclude-non-1d --mode --rotate --error-floor --static-shift --max-points --tem --estimate-shift --json --plot --scale --help" ;;
    plot) options="--example --out --models --steps --initial-rho --rho-min --rho-max --limits --step-length --exclude --include --max-error --auto-exclude --no-auto-exclude --exclude-non-1d --engine --mode --rotate --error-floor --static-shift --scale --max-points --help" ;;
    survey) options="--method --layers --fix --margin --target --use --rho-floor --phase-floor --max-iterations --roughness --iterations --until-converged --budget --chains --seed --max-layers --burn-in --thin --temperatures --max-temperature --steps --initial-rho --rho-min --rho-max --limits --step-length --max-error --auto-exclude --no-auto-exclude --exclude-non-1d --engine --mode --rotate --error-floor --static-shift --radius --band --tolerance --jobs --out --section --depth-max --log-depth --shard --quiet --bound --dimensionality --doi --max-points --help" ;;
    ensemble) options="--example --iterations --until-converged --budget --chains --jobs --seed --max-layers --burn-in --thin --temperatures --max-temperature --max-error --auto-exclude --no-auto-exclude --exclude-non-1d --exclude --include --mode --rotate --error-floor --static-shift --json --out --samples --plot --scale --quiet --max-points --help" ;;
    dplus) options="--example --max-error --auto-exclude --no-auto-exclude --exclude-non-1d --exclude --include --mode --rotate --error-floor --static-shift --rho-floor --phase-floor --json --max-points --help" ;;
    convert) options="--mode --rotate --error-floor --static-shift --to --help" ;;
    tensor) options="--rotate --csv --json --plot --scale --help" ;;
    shift) options="--mode --error-floor --radius --band --tolerance --json --help" ;;
    example) options="--help" ;;
    *) return ;;
  esac
  if [[ $cur == -* || ${COMP_WORDS[1]} == forward ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -W "$options" -- "$cur") $(compgen -f -X '!*.mtx' -- "$cur") $(compgen -f -X '!*.@(edi|j|dat|zmm|zrr|zss|xml)' -- "$cur") $(compgen -d -- "$cur"))
  fi
}
complete -F _orvika_cli orvika-cli
